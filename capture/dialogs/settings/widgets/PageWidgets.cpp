/*
 * Turns a page's control table into live widgets and keeps their captions within their fixed
 * rectangles. CreatePageWidgets makes and places each widget, then SetCaption stores the text and
 * calls FitCaption, which measures with CaptionWidth and shrinks the font. FitPageCaptions repeats
 * that last step for a whole page. The parent owns the widgets; the returned map only finds them
 * by id.
 */
#include "capture/dialogs/settings/widgets/PageWidgets.h"

#include "capture/settings/UIConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace pell {

namespace {

QWidget* Make(PageControlKind kind, QWidget* parent)
{
    switch (kind) {
    case PageControlKind::Group:
        return new QGroupBox(parent);
    case PageControlKind::Label:
        return new QLabel(parent);
    case PageControlKind::Combo:
        return new QComboBox(parent);
    case PageControlKind::Button: {
        auto* b = new QPushButton(parent);
        // An auto-default button takes Enter as a click. Switched off, the key can travel up to
        // the page, where the advanced page makes it a capture request.
        b->setAutoDefault(false);
        return b;
    }
    case PageControlKind::Check:
        return new QCheckBox(parent);
    case PageControlKind::Radio:
        return new QRadioButton(parent);
    case PageControlKind::Slider: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        return s;
    }
    case PageControlKind::ValueBox: {
        auto* e = new QLineEdit(parent);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        return e;
    }
    case PageControlKind::Progress: {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        return p;
    }
    }
    // Each listed kind has returned by now; a plain widget keeps the result non-null for a value
    // outside the enumeration.
    return new QWidget(parent);
}

}  // namespace

QString CaptionText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

// Ids must be unique within one page: a second entry with the same id would replace the first in
// the map, though both widgets would exist.
std::map<int, QWidget*> CreatePageWidgets(SettingsPage page, const CUIConfig& texts, QWidget* parent)
{
    std::map<int, QWidget*> widgets;
    // Groups first, so that they lie below their controls.
    for (bool groups : {true, false})
        for (const PageControl& c : PageControls(page)) {
            if ((c.Kind == PageControlKind::Group) != groups)
                continue;
            QWidget* w = Make(c.Kind, parent);
            w->setObjectName(QString::number(c.Id));
            w->setProperty("controlId", c.Id);
            // The geometry has to come before the caption, because FitCaption compares the text
            // with the control's current width.
            w->setGeometry(c.Rect.X, c.Rect.Y, c.Rect.W, c.Rect.H);
            if (!c.TextKey.empty())
                SetCaption(w, QString::fromStdString(texts.Text(c.TextKey)));
            widgets[c.Id] = w;
        }
    return widgets;
}

// Combos, sliders, value boxes and progress bars match no branch, so for them the text becomes the
// accessible name alone.
void SetCaption(QWidget* control, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        g->setTitle(text);
    control->setAccessibleName(text);
    FitCaption(control);
}

int CaptionWidth(const QWidget* control)
{
    const QString text = CaptionText(control);
    if (text.isEmpty())
        return 0;
    if (qobject_cast<const QLabel*>(control))
        return control->fontMetrics().horizontalAdvance(text);
    if (auto* g = qobject_cast<const QGroupBox*>(control)) {
        // The title's own width plus the frame's indent on either side.
        QStyleOptionGroupBox option;
        option.initFrom(g);
        const int indent = g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, &option, g);
        return g->fontMetrics().horizontalAdvance(text) + 2 * indent;
    }
    if (auto* push = qobject_cast<const QPushButton*>(control)) {
        // The text with the button's margins and frame; the style's minimum width
        // of a push button says nothing about its caption.
        QStyle* style = push->style();
        // For example, a 60 pixel text with a button margin of 6 and a frame width of 2 needs 60 +
        // 12 + 4 = 76 pixels.
        return push->fontMetrics().horizontalAdvance(text) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    }
    // Check boxes and radio buttons end up here; their size hint includes the indicator and its
    // spacing.
    return control->sizeHint().width();
}

void FitCaption(QWidget* control)
{
    // Starting from the parent's font, not the control's own, lets a shortened caption grow back
    // and keeps repeated calls from shrinking the font further each time.
    QFont font = control->parentWidget() ? control->parentWidget()->font() : control->font();
    control->setFont(font);
    control->setToolTip(QString());
    double points = font.pointSizeF();
    // From 9 points the loop can try 8.5, 8, 7.5 and 7, then stops. A font sized in pixels reports
    // -1 points, so it is never shrunk and a long caption goes straight to the tool tip.
    while (CaptionWidth(control) > control->width() && points > 7.0) {
        points -= 0.5;
        font.setPointSizeF(points);
        control->setFont(font);
    }
    if (CaptionWidth(control) > control->width())
        control->setToolTip(CaptionText(control));
}

}  // namespace pell

namespace pell {

void FitPageCaptions(const std::map<int, QWidget*>& controls)
{
    for (const auto& [id, w] : controls)
        FitCaption(w);
}

}  // namespace pell
