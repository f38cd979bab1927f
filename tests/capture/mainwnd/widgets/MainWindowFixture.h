#pragma once
// The real main window on the demo camera, the real image control with the
// detector library and the document-area tracker, in a fresh installation folder
// (a copy of the shipped data) with its own storage folder. A test may name other
// camera providers than the demo camera before StartWindow.

#include "capture/app/AppContext.h"
#include "capture/files/widgets/FileList.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/mainwnd/widgets/PellCapdeskDlg.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/demo/DemoCamera.h"
#include "capture/video/Video.h"
#include "capture/video/VideoDeviceTable.h"
#include "tests/support/PrivateUserFolders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetsApplication.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pell::test {

inline QApplication& QtApp()
{
    return WidgetsApp();
}

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        QtApp();
        namespace fs = std::filesystem;
        for (const char* item : {"cfg", "lang", "icons", "PDF.bmp", "Security.png"})
            fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / item, program_.Path() / item, fs::copy_options::recursive);
        // The image control binds the detector from its program folder.
        fs::create_symlink(fs::path(PELL_INSTALL_DIR) / "libCropMutiRect.so", program_.Path() / "libCropMutiRect.so");
        // The file-signing object loads the image-check library from there too.
        fs::create_symlink(fs::path(PELL_INSTALL_DIR) / "libZorImageCheck.so", program_.Path() / "libZorImageCheck.so");
        fs::create_directories(program_.Path() / "store");
        ctx_ = std::make_unique<CAppContext>(program_.Text() + "/");
        ctx_->FilePath = program_.File("store");
        ctx_->Width = 640;
        ctx_->Height = 480;
        ctx_->FileType = 1;  // jpg
        ctx_->ColorType = 0;
        ctx_->NameType = 0;
        ctx_->CusName = "IMG";
        ctx_->AdjustSkew = 0;
        ctx_->CROPAREA = 0;
        ctx_->RotateMode = 0;
        ctx_->SupportPDF = 1;
        texts_ = std::make_unique<CUIConfig>(program_.Text() + "/");
    }

    void StartWindow()
    {
        demo_ = std::make_unique<CDemoCameraProvider>(demoPolicy_);
        devices_ = std::make_unique<CVideoDeviceTable>(
            providers_.empty() ? std::vector<ICameraProvider*>{demo_.get()} : providers_, nullptr);
        MainWindowParts parts;
        parts.MakeVideo = [this] { return std::make_unique<CVideo>(*ctx_, *devices_); };
        parts.MakeImageControl = [this] { return std::make_unique<CImageControl>(*ctx_, *texts_, watermark_); };
        parts.MakeAreaTracker = [this] { return std::make_unique<CImageEffectAreaDetect>(*ctx_); };
        parts.Watermark = &watermark_;
        window_ = std::make_unique<CPellCapdeskDlg>(*ctx_, *texts_, std::move(parts));
        QObject::connect(window_.get(), &CPellCapdeskDlg::MessageShown,
                         [this](const QString& text) { messages_ << text; });
        window_->Start();
        window_->resize(1000, 700);
        window_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window_->Preview()->FramesPainted() > 0; }, 60000));
    }

    void TearDown() override
    {
        window_.reset();
        texts_.reset();
        ctx_.reset();
    }

    QWidget* Control(int id) const { return window_->Control(id); }
    // Waits until the list holds `n` entries and the window has seen the capture end
    // (the exit button is enabled again).
    bool WaitForEntries(int n)
    {
        return QTest::qWaitFor(
            [&] {
                return window_->FileList()->count() == n && !window_->Capture().IsBusy() &&
                       window_->Control(2)->isEnabled();
            },
            60000);
    }

    // The window listens for callers and reads the per-user store: each test has its own.
    PrivateUserFolders user_;
    TempFolder program_;
    std::unique_ptr<CAppContext> ctx_;
    std::unique_ptr<CUIConfig> texts_;
    WaterMarkSettings watermark_;
    // The demo desk, or the pictures of a folder when a test names one before StartWindow.
    DemoCameraPolicy demoPolicy_{DemoCameraPolicy::Presence::Always, {}};
    std::unique_ptr<CDemoCameraProvider> demo_;
    std::vector<ICameraProvider*> providers_;  // borrowed; empty: the demo camera
    std::unique_ptr<CVideoDeviceTable> devices_;
    std::unique_ptr<CPellCapdeskDlg> window_;
    QStringList messages_;
};

}  // namespace pell::test
