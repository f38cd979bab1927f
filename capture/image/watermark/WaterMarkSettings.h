#pragma once
// The process-wide watermark settings and their file cfg/WaterMarkConfig.xml:
//   <WaterMarkList>
//   <WaterMark x=".." y=".." angle=".." mode=".." transparent=".." text=".." addTime=".."
//              fontFaceName=".." color="..">enabled</WaterMark>
//   </WaterMarkList>

#include <string>

namespace pell {

class CXmlDocument;

enum WaterMarkMode : int {
    kWaterMarkUpperLeft = 1,
    kWaterMarkUpperRight = 2,
    kWaterMarkLowerLeft = 3,
    kWaterMarkLowerRight = 4,
    kWaterMarkCentre = 5,
};

struct WaterMarkSettings {
    int enabled = 0;
    int x = 0;                        // horizontal offset, percent 0 … 100
    int y = 0;                        // vertical offset, percent 0 … 100
    std::string text = "Warter Mark";
    int addTime = 0;                  // append the capture time as a second line
    std::string fontFaceName = "宋体";
    int color = 0;                    // 0x00BBGGRR
    int angle = 0;                    // degrees, 0 … 360
    int transparent = 0;              // percent, 0 = solid colour
    int mode = kWaterMarkUpperLeft;
    bool operator==(const WaterMarkSettings&) const = default;
};

// ProgramFolder + "cfg/WaterMarkConfig.xml".
std::string WaterMarkConfigFile(const std::string& programFolder);

// Reads the file over `settings`: an unreadable file or a missing WaterMarkList or
// WaterMark leaves every field; otherwise every field comes from the element (a
// missing integer attribute reads as 0, a missing text as empty).
void LoadWaterMarkSettings(const std::string& file, WaterMarkSettings& settings);
// The same on a document already parsed (the file's content).
void LoadWaterMarkSettings(CXmlDocument& xml, WaterMarkSettings& settings);
// Replaces the whole file; false when it could not be written (the old file stays).
bool SaveWaterMarkSettings(const std::string& file, const WaterMarkSettings& settings);

}  // namespace pell
