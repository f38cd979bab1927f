#pragma once
// Public interface of the card-recognition library libUnisDll32.so: C entry points
// looked up by name, and the layout of the result record they fill.
//
// The record is 5440 bytes: 20 slots of 272 bytes, each used slot beginning with a
// NUL-terminated text in the codeset of the caller's locale. An empty name slot
// means the picture showed the back of the card.

#include <cstddef>

namespace pell::cardsdk {

inline constexpr std::size_t kRecordBytes = 5440;
inline constexpr std::size_t kSlotBytes = 272;
inline constexpr std::size_t kSlotCount = 20;

enum Slot : int {
    kSlotName = 0,
    kSlotSex = 1,
    kSlotBirth = 2,  // "YYYY.MM.DD": year at +0..3, month at +5..6, day at +8..9
    kSlotNation = 3,
    kSlotValidFrom = 4,
    kSlotValidTo = 5,
    kSlotAddress = 6,
    kSlotIdNumber = 7,
    kSlotAuthority = 8,
};

inline constexpr std::size_t SlotOffset(int slot) { return std::size_t(slot) * kSlotBytes; }
inline constexpr std::size_t kBirthYearOffset = SlotOffset(kSlotBirth);       // 544, 4 characters
inline constexpr std::size_t kBirthMonthOffset = SlotOffset(kSlotBirth) + 5;  // 549, 2 characters
inline constexpr std::size_t kBirthDayOffset = SlotOffset(kSlotBirth) + 8;    // 552, 2 characters

// The mode value callers pass to RecogniseAll: read the whole card from a picture file.
inline constexpr int kRecogniseFromFile = 2;

}  // namespace pell::cardsdk

extern "C" {
// Prepares the recogniser. `data` is the folder of the recognition data (the
// "tessdata" folder beside the library when null); `flags` is reserved (0).
// 1 when ready.
typedef int (*InitSDKFn)(const char* data, int flags);
// Reads the card in the picture file `picture` into `record` (5440 bytes) and writes
// the front side's portrait as a BMP file to `portrait`. 1 on success.
typedef int (*RecogniseAllFn)(const char* picture, int mode, char* record, const char* portrait);

int InitSDK(const char* data, int flags);
int RecogniseAll(const char* picture, int mode, char* record, const char* portrait);
}
