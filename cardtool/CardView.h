#pragma once
// The dialog's card area: the background of the side that was read, scaled into
// 323 × 204 pixels, on the front with the portrait drawn into its place at every
// paint. The field editors are its children and paint over it.

#include <QImage>
#include <QWidget>

#include <filesystem>

namespace pell::cardtool {

class CCardView : public QWidget {
    Q_OBJECT
public:
    // `imageFolder` holds bk1.png and bk2.png; `portrait` is the SDK's headPic.bmp.
    CCardView(const std::filesystem::path& imageFolder, std::filesystem::path portrait, bool front, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage front_, back_;
    std::filesystem::path portrait_;
    bool showFront_;
};

}  // namespace pell::cardtool
