#pragma once
// "导出图片": the card side drawn anew from its background with the fields (and on the
// front the portrait) at their layout places, saved as ICP.bmp (front) or ICB.bmp
// (back) in the output folder.

#include "cardtool/core/CardData.h"

#include <filesystem>
#include <string>

#include <QString>

class QImage;

namespace pell::cardtool {

// The family the card is drawn in: "微软雅黑" as fontconfig maps it to a Chinese face.
QString CardFontFamily();

// The front background with the portrait drawn into its place (the background alone
// when the portrait cannot be loaded); `background` is the loaded bk1.
QImage WithPortrait(const QImage& background, const QImage& portrait, int frontWidth, int frontHeight);

// Draws and saves the picture; returns the path it was saved to (the path is also
// returned when saving failed, which is not reported).
std::string ExportCardPicture(const std::filesystem::path& imageFolder, const CardData& card);

}  // namespace pell::cardtool
