/*
 * Runs the card window from reading to export. Initialise reads the card into card_, then builds
 * the view, the field editors and the buttons from it, so it has to succeed before the dialog is
 * executed. Both exports work from card_, not from the text in the editors, and pass the written
 * file to finish_, which by default opens the finish dialog. Messages go through one sink, either
 * the caller's or the dialog's own message boxes.
 */
#include "cardtool/CardixDlg.h"

#include "cardtool/CardPictureExport.h"
#include "cardtool/CardView.h"
#include "cardtool/FinishDlg.h"
#include "cardtool/TransparentEdit.h"
#include "cardtool/core/CardInfoXml.h"
#include "cardtool/core/CardLayout.h"
#include "cardtool/core/CardSdk.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace pell::cardtool {
namespace {

// Opens exported files with the desktop's default program for their type.
const QString kOpenProgram = QStringLiteral("xdg-open");

// Shows each message in a modal box, so ShowMessage returns only after the user has closed it. The
// parent is borrowed, not owned.
class CMessageBoxSink : public IMessageSink {
public:
    explicit CMessageBoxSink(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const std::string& text) override
    {
        QMessageBox::information(parent_, QGuiApplication::applicationDisplayName(), QString::fromStdString(text));
    }

private:
    QWidget* parent_;
};

// The tool's icon: a small card with a portrait, drawn rather than shipped.
QIcon CardixIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        {
        // The painter lives in its own block so that it has finished with the pixmap before
        // addPixmap takes it.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(size * 0.06, size * 0.2, size * 0.88, size * 0.56);
        // The outline grows with the icon but stays at least one pixel wide: size 16 gives 0.5,
        // raised to 1, and size 64 gives 2.
        p.setPen(QPen(QColor(40, 80, 140), std::max(1.0, size / 32.0)));
        p.setBrush(QColor(225, 238, 250));
        p.drawRoundedRect(card, size * 0.06, size * 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 170));
        p.drawEllipse(QRectF(card.x() + card.width() * 0.64, card.y() + card.height() * 0.15, card.width() * 0.22,
                             card.height() * 0.4));
        for (int line = 0; line < 3; ++line)
            p.drawRect(QRectF(card.x() + card.width() * 0.1, card.y() + card.height() * (0.2 + 0.22 * line),
                              card.width() * 0.45, std::max(1.0, size / 24.0)));
        }
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

// A sink passed in is borrowed and must outlive the dialog; with null the dialog creates and owns
// a message box sink. The SDK factory captures its own copy of the folder and builds a CUnisSdk
// when the reader calls it.
CCardixDlg::CCardixDlg(std::string commandLine, std::filesystem::path programFolder, IMessageSink* messages,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      commandLine_(std::move(commandLine)),
      programFolder_(std::move(programFolder)),
      ownMessages_(messages ? nullptr : std::make_unique<CMessageBoxSink>(this)),
      messages_(messages ? messages : ownMessages_.get()),
      reader_([folder = programFolder_] { return std::make_unique<CUnisSdk>(CUnisSdk::LibraryPath(folder)); },
              *messages_),
      instance_("Cardix")
{
    // Kept as a callable so that the step after an export can be replaced without touching the
    // export methods.
    finish_ = [this](const QString& program, const QString& file) { ShowFinish(program, file); };
}

CCardixDlg::~CCardixDlg() = default;

bool CCardixDlg::Initialise()
{
    // The about entry lives in the window's context menu (contextMenuEvent).
    setWindowIcon(CardixIcon());
    setWindowTitle(QStringLiteral("Cardix"));
    setProperty("Cardix", 1);
    // Done before the card is read, so a window that is already open comes forward even when this
    // read fails.
    BecomeSingleInstance();

    // Only a result of 1 counts as success. Everything below depends on card_: the side shown, the
    // portrait path and the field texts.
    if (reader_.Read(commandLine_, card_) != 1) {
        messages_->ShowMessage(std::string(kReadFailedMessage));
        return false;
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const PixelRect place = DialogPlacement(screen->geometry().width(), screen->geometry().height());
        move(place.left, place.top);
    }
    setFixedSize(kCardAreaWidth, kCardAreaHeight + kButtonRowHeight);
    // The view must exist before CreateFields, which makes the editors its children. Being a child
    // of the dialog, it is deleted with it.
    view_ = new CCardView(programFolder_ / "img", card_.outputFolder + std::string(kPortraitFileName), card_.front,
                          this);
    view_->setObjectName(QStringLiteral("card1000"));
    view_->move(0, 0);
    CreateFields();

    const std::pair<const char*, void (CCardixDlg::*)()> buttons[] = {
        {"导出图片", &CCardixDlg::ExportPicture}, {"导出信息", &CCardixDlg::ExportInfo}, {"关闭", &CCardixDlg::reject}};
    const int width = kCardAreaWidth / 3;
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i].first), this);
        // The last button takes the pixels lost in the division: a width of 323 gives 107, 107 and
        // 109.
        button->setGeometry(i * width, kCardAreaHeight, i == 2 ? kCardAreaWidth - 2 * width : width, kButtonRowHeight);
        // Push buttons in a QDialog are auto-default, so Enter could otherwise trigger an export
        // or close the window.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, buttons[i].second);
    }
    return true;
}

// The instance that gets the lock listens on the socket and raises its window on request. If
// listening fails, it carries on without answering such requests.
void CCardixDlg::BecomeSingleInstance()
{
    const QString socket = QString::fromStdString(instance_.SocketPath().string());
    if (instance_.TryAcquire()) {
        if (channel_.Listen(socket))
            connect(&channel_, &CInstanceChannel::RaiseRequested, this, &CCardixDlg::RaiseWindow);
        return;
    }
    // Another instance is running: bring its window forward, then open this one too.
    if (!socket.isEmpty())
        CInstanceChannel::AskToRaise(socket);
}

void CCardixDlg::RaiseWindow()
{
    // Raising alone does not restore a minimised window, so it is shown normally first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CCardixDlg::CreateFields()
{
    for (CardItem item : TextItems(card_.front)) {
        // Right and bottom are exclusive edges here, so width and height are plain differences.
        const PixelRect r = ScreenFieldRect(item);
        auto* edit = new CTransparentEdit(QString::fromStdString(FieldText(card_, item)), IsMultiLineField(item), view_);
        edit->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // These pointers are for lookup only; view_ owns the editors as their parent. Their order
        // follows TextItems, and FieldTexts returns the texts in that same order.
        fields_.push_back(edit);
    }
}

std::vector<QString> CCardixDlg::FieldTexts() const
{
    std::vector<QString> texts;
    for (const CTransparentEdit* edit : fields_)
        texts.push_back(edit->toPlainText());
    return texts;
}

void CCardixDlg::ExportPicture()
{
    const std::string file = ExportCardPicture(programFolder_ / "img", card_);
    // Reached even when the picture could not be saved, because ExportCardPicture returns the path
    // in either case.
    finish_(kOpenProgram, QString::fromStdString(file));
}

void CCardixDlg::ExportInfo()
{
    const std::string file = card_.outputFolder + std::string(kCardInfoFileName);
    // Unlike the picture export, a failed write is reported here and the finish step is skipped.
    if (!ExportCardInfo(file, card_)) {
        messages_->ShowMessage("无法写入文件" + file);
        return;
    }
    finish_(kOpenProgram, QString::fromStdString(file));
}

void CCardixDlg::ShowFinish(const QString& program, const QString& file)
{
    CFinishDlg finish(program, file, this);
    // The modal loop blocks until the dialog closes, so a local object is enough.
    finish.exec();
}

void CCardixDlg::ShowAbout()
{
    QMessageBox::about(this, QStringLiteral("关于 Cardix"),
                       QStringLiteral("Cardix 1.0\n读取居民身份证照片中的信息，按原尺寸显示并导出。"));
}

void CCardixDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("关于 Cardix(&A)...")), &QAction::triggered, this, &CCardixDlg::ShowAbout);
    // Blocks until the menu closes, which keeps the local menu and its action alive while a choice
    // is handled.
    menu.exec(event->globalPos());
}

}  // namespace pell::cardtool
