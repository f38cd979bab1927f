#pragma once
// The tool's window: reads the card named on the command line at start-up, shows the
// side that was read true to scale with its fields, and exports it as a picture or
// as ICInfo.xml.

#include "cardtool/InstanceChannel.h"
#include "cardtool/core/CardData.h"
#include "cardtool/core/CardReader.h"
#include "cardtool/core/MessageSink.h"
#include "cardtool/core/SingleInstanceLock.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pell::cardtool {

class CCardView;
class CTransparentEdit;

class CCardixDlg : public QDialog {
    Q_OBJECT
public:
    // How a finished export is announced: program to open it with, and the file.
    using FinishAction = std::function<void(const QString& program, const QString& file)>;

    // `programFolder` is the tool's own folder (img/ and dll/ beside it). Messages go
    // to message boxes unless `messages` is given.
    CCardixDlg(std::string commandLine, std::filesystem::path programFolder, IMessageSink* messages = nullptr,
               QWidget* parent = nullptr);
    ~CCardixDlg() override;

    // The start-up steps; false when the card could not be read ("获取信息失败" shown).
    bool Initialise();

    const CardData& Card() const { return card_; }
    // Texts of the field editors in painting order.
    std::vector<QString> FieldTexts() const;
    void SetFinishAction(FinishAction action) { finish_ = std::move(action); }

    void ExportPicture();
    void ExportInfo();
    void ShowAbout();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BecomeSingleInstance();
    void RaiseWindow();
    void CreateFields();
    void ShowFinish(const QString& program, const QString& file);

    std::string commandLine_;
    std::filesystem::path programFolder_;
    std::unique_ptr<IMessageSink> ownMessages_;
    IMessageSink* messages_;
    CardData card_;
    CCardReader reader_;
    CSingleInstanceLock instance_;
    CInstanceChannel channel_;
    CCardView* view_ = nullptr;
    std::vector<CTransparentEdit*> fields_;
    FinishAction finish_;
};

}  // namespace pell::cardtool
