// The burst dialog opened from the main window on the demo camera, whose page lies
// still for a few seconds and then slides: a page is taken each time it lies still,
// and closing the dialog leaves one PDF of every page taken.

#include "capture/dialogs/burst/Dialog_Shot.h"
#include "capture/mainwnd/ControlIds.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <opencv2/core/utility.hpp>

#include <fstream>
#include <iterator>

namespace pell::test {
namespace {

class BurstDialogTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        // Under ThreadSanitizer OpenCV's uninstrumented worker pool makes each tracker
        // cycle so slow that the demo page never lies still for a whole burst count;
        // its work runs on the calling thread instead, as the command line does.
        cv::setNumThreads(0);
#endif
        MainWindowFixture::SetUp();
    }
    std::vector<std::filesystem::path> Stored() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(ctx_->FilePath))
            files.push_back(e.path());
        return files;
    }
};

TEST_F(BurstDialogTest, TwoStillPagesEndAsOnePdfWhenTheDialogCloses)
{
    ctx_->FileType = 5;  // pdf (gif is not offered)
    StartWindow();
    ASSERT_TRUE(Control(ctl::Burst)->isEnabled());
    std::vector<int> progress;
    QStringList statusesAbove;  // the status after each cycle above the threshold
    QString countAtEnd, typedLimit;
    bool stripOnly = false, positioned = false;
    std::string merged;

    // The dialog is modal: it is driven from inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = window_->findChild<CDialog_Shot*>();
        ASSERT_NE(dialog, nullptr);
        stripOnly = dialog->size() == QSize(CDialog_Shot::kWidth, CDialog_Shot::kHeight);
        positioned = dialog->pos() == window_->Preview()->mapToGlobal(QPoint(0, 0));
        auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("1046"));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("1047"));
        auto* wanted = dialog->findChild<QLineEdit*>(QStringLiteral("1040"));
        QObject::connect(dialog, &CDialog_Shot::Reacted, [&, bar, status](int stable) {
            progress.push_back(bar->value());
            if (stable > kBurstStableCount)
                statusesAbove << status->text();
        });
        // Every text the top row can show fits its control, in Chinese and in English.
        for (const char* language : {"", "English"}) {
            CUIConfig table(program_.Text() + "/");
            if (*language)
                table.LoadLanguage(language);
            for (const char* key : {"detectPaperString", "capturingString", "changePaperString", "mergeFailedString"})
                EXPECT_LE(status->fontMetrics().horizontalAdvance(QString::fromStdString(table.Text(key))),
                          status->width())
                    << language << " " << key;
            auto* taken = dialog->findChild<QLabel*>(QStringLiteral("1042"));
            EXPECT_LE(taken->fontMetrics().horizontalAdvance(QString::fromStdString(table.Text("captureNumStatic")) +
                                                             ":9999"),
                      taken->width())
                << language;
            auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("2"));
            EXPECT_LE(close->fontMetrics().horizontalAdvance(QString::fromStdString(table.Text("closeButton"))) + 8,
                      close->width())
                << language;
        }
        QTest::keyClicks(wanted, QStringLiteral("1234567"));
        typedLimit = wanted->text();
        int pages = 0;
        QObject::connect(dialog, &CDialog_Shot::PageCounted, [&](int n) { pages = n; });
        // Two still spells of the demo page; generous for sanitized runs.
        const bool two = QTest::qWaitFor([&] { return pages >= 2; }, 300000);
        countAtEnd = dialog->findChild<QLabel*>(QStringLiteral("1042"))->text();
        dialog->findChild<QAbstractButton*>(QStringLiteral("2"))->click();
        merged = dialog->MergedDocument();
        EXPECT_TRUE(two);
    });
    static_cast<QAbstractButton*>(Control(ctl::Burst))->click();

    EXPECT_TRUE(stripOnly);
    EXPECT_TRUE(positioned);
    EXPECT_EQ(typedLimit, QStringLiteral("999999"));
    EXPECT_EQ(ctx_->PdfCollect, 0);
    EXPECT_EQ(countAtEnd, QString::fromStdString(texts_->Text("captureNumStatic")) + ":2");
    // A page lying on after it was taken asks for the next one (a slow run may see the
    // page slide away before a further cycle).
    for (const QString& status : statusesAbove)
        EXPECT_EQ(status, QString::fromStdString(texts_->Text("changePaperString")));
    // The bar climbed to the threshold and fell back to 0 once the page was taken.
    const auto top = std::find(progress.begin(), progress.end(), kBurstStableCount);
    ASSERT_NE(top, progress.end());
    EXPECT_NE(std::find(top, progress.end(), 0), progress.end());

    // One PDF of both pages, its page JPEGs gone, and it is in the file list.
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(Stored(), std::vector<std::filesystem::path>{merged});
    std::ifstream pdf(merged, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("/Count 2"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->FileList()->count() == 1; }, 60000));
}

TEST_F(BurstDialogTest, FailedTiffMergeKeepsThePagesAndSaysSo)
{
    ctx_->FileType = 2;  // tif
    StartWindow();
    QString status;
    bool openAfterFirstClose = false, closedAfterSecond = false;
    std::vector<std::filesystem::path> kept;
    QTimer::singleShot(0, [&] {
        auto* dialog = window_->findChild<CDialog_Shot*>();
        ASSERT_NE(dialog, nullptr);
        int pages = 0;
        QObject::connect(dialog, &CDialog_Shot::PageCounted, [&](int n) { pages = n; });
        const bool one = QTest::qWaitFor([&] { return pages >= 1; }, 300000);
        kept = Stored();
        // The storage folder is gone when the run stops: the merged file cannot be made.
        const std::string folder = ctx_->FilePath;
        ctx_->FilePath = folder + "/gone/away";
        auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("2"));
        close->click();
        ctx_->FilePath = folder;
        openAfterFirstClose = dialog->isVisible();
        status = dialog->findChild<QLabel*>(QStringLiteral("1047"))->text();
        close->click();
        closedAfterSecond = !dialog->isVisible();
        EXPECT_TRUE(one);
    });
    static_cast<QAbstractButton*>(Control(ctl::Burst))->click();

    EXPECT_TRUE(openAfterFirstClose);
    EXPECT_TRUE(closedAfterSecond);
    EXPECT_EQ(status, QString::fromStdString(texts_->Text("mergeFailedString")));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(Stored(), kept) << "every single page stays";
}

}  // namespace
}  // namespace pell::test
