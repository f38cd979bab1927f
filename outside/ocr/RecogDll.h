/* OCR engine used by the document analysis library: recognises one character image at
 * a time. Linked by name (libRecogDll.so). Usable from C and C++. */
#ifndef PELL_OUTSIDE_OCR_RECOGDLL_H
#define PELL_OUTSIDE_OCR_RECOGDLL_H

#include <stddef.h>
#include <stdint.h>

#if defined(PELL_RECOG_BUILDING_LIBRARY)
#define RECOG_API __attribute__((visibility("default")))
#else
#define RECOG_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct _IplImage;

/* The record Inner_Recognize fills (76 bytes). Callers that keep only the first 36
 * bytes keep the code, the confidence and the turn confidences. */
typedef struct RecogResult {
    uint16_t code;               /* UTF-16 code unit of the symbol; 0 when none */
    uint16_t lowSurrogate;       /* second UTF-16 unit for symbols beyond the BMP, else 0 */
    float readConfidence;        /* Tesseract's confidence of the symbol as given, 0…1 */
    float turnedConfidence[3];   /* checked score of the glyph read turned 90°, 180°, 270° clockwise; -1 when not read */
    uint8_t turnSymmetric;       /* 1 when the glyph looks alike after a half or quarter turn */
    uint8_t reserved1[3];
    int16_t glyphLeft, glyphTop, glyphRight, glyphBottom; /* ink box inside the image; right, bottom exclusive */
    float confidence;            /* 0…1: how sure the engine is that this symbol stands upright as read */
    char utf8[16];               /* the symbol in UTF-8, zero-terminated */
    uint8_t reserved2[24];
} RecogResult;

#ifdef __cplusplus
static_assert(sizeof(RecogResult) == 76 && offsetof(RecogResult, confidence) == 32, "record layout");
#else
_Static_assert(sizeof(RecogResult) == 76 && offsetof(RecogResult, confidence) == 32, "record layout");
#endif

/* Starts the engine (languages Simplified Chinese and English). 1 on success. */
RECOG_API int RecogStart(void);

/* Recognises the character in `image` (8-bit one-channel, `width` × `height`, dark ink
 * on light paper) and fills the record at `result` (at least 76 bytes). `flag` is
 * reserved (0). 1 when a symbol was read, else 0 with code 0 and confidence 0. */
RECOG_API int Inner_Recognize(int width, int height, struct _IplImage* image, void* result, int flag);

/* Stops the engine. 1. */
RECOG_API int RecogEnd(void);

#ifdef __cplusplus
}
#endif

#endif /* PELL_OUTSIDE_OCR_RECOGDLL_H */
