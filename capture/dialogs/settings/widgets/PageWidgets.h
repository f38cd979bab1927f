#pragma once
// Builds a settings page's widgets from its control table: one widget per entry,
// tagged with its id (object name and property "controlId"), placed, captioned
// from the text table and named for screen readers.

#include "capture/dialogs/settings/SettingsPageLayout.h"

#include <QString>

#include <map>

class QWidget;

namespace pell {

class CUIConfig;

std::map<int, QWidget*> CreatePageWidgets(SettingsPage page, const CUIConfig& texts, QWidget* parent);

// Sets a control's caption and its accessible name, then makes it fit.
void SetCaption(QWidget* control, const QString& text);

// Shrinks a control's font (down to 7 points) until its caption fits its width; a
// caption that still does not fit keeps the smallest font and shows the whole text
// as its tool tip. Group boxes, labels, buttons, check boxes and radio buttons.
void FitCaption(QWidget* control);

// FitCaption for every control of a page (its fonts settle once it is shown).
void FitPageCaptions(const std::map<int, QWidget*>& controls);

// The caption of a label, button or group box; empty for other controls.
QString CaptionText(const QWidget* control);

// Width the caption needs at the control's current font (0 for controls without one).
int CaptionWidth(const QWidget* control);

}  // namespace pell
