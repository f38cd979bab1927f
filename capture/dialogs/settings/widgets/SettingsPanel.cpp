/*
 * Places the two settings pages on the tab control and moves their listener registrations whenever
 * the video or image control changes. Each Attach call takes the pages off the old object, stores
 * the new pointer, hands it to the pages and registers them. Detach runs the same path with null,
 * and the destructor calls it, so an object still attached must be alive at that point.
 */
#include "capture/dialogs/settings/widgets/SettingsPanel.h"

#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/image/IImageControl.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"

#include <QScrollArea>
#include <QTabWidget>

namespace pell {

namespace {
QScrollArea* Scrolled(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("-area"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    // The page keeps its own size, since its controls sit at fixed pixel positions; the area
    // scrolls it vertically.
    area->setWidgetResizable(false);
    return area;
}
}  // namespace

CSettingsPanel::CSettingsPanel(CAppContext& ctx, const CUIConfig& texts, WaterMarkSettings* watermark,
                               QTabWidget* tab)
    : QObject(tab)
{
    general_ = new CTable_General(ctx, texts);
    advance_ = new CTable_Advance(ctx, texts, watermark);
    // The scroll area will not size the pages, so they get their full size here.
    general_->resize(general_->minimumSize());
    advance_->resize(advance_->minimumSize());
    const QString generalTitle = QString::fromStdString(texts.Text("generalTable"));
    const QString advanceTitle = QString::fromStdString(texts.Text("advanceTable"));
    // The pages are created without a parent; the scroll area takes ownership of its page and the
    // tab control of the area.
    tab->addTab(Scrolled(general_), generalTitle);
    tab->addTab(Scrolled(advance_), advanceTitle);
    general_->setAccessibleName(generalTitle);
    advance_->setAccessibleName(advanceTitle);
}

CSettingsPanel::~CSettingsPanel()
{
    Detach();
}

void CSettingsPanel::AttachVideo(IVideo* video)
{
    if (video_ && general_)
        video_->RemoveListener(general_);
    video_ = video;
    if (!general_)
        return;
    general_->SetVideo(video);
    // Attaching the same object again is balanced, as the page was removed from it above.
    if (video)
        video->AddListener(general_);
}

void CSettingsPanel::AttachImageControl(IImageControl* image)
{
    if (image_) {
        image_->RemoveListener(general_);
        image_->RemoveListener(advance_);
    }
    image_ = image;
    if (!general_ || !advance_)
        return;
    general_->SetImageControl(image);
    advance_->SetImageControl(image);
    if (image) {
        image->AddListener(general_);
        image->AddListener(advance_);
    }
}

void CSettingsPanel::Detach()
{
    // Procedures end first, while the page still holds its video and image pointers.
    if (general_)
        general_->StopProcedures();
    AttachVideo(nullptr);
    AttachImageControl(nullptr);
}

}  // namespace pell
