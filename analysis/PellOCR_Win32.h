/* Document analysis library: text orientation, layout and character recognition.
 *
 * One analysis context per process, used from one thread at a time. Calling order:
 * KESTRA_Initialize once; per picture KESTRA_SetImage, then KESTRA_GetImageOrientation
 * and/or KESTRA_Recognize + KESTRA_OutPutPaperItem; KESTRA_UnInitialize at the end.
 * Every function returns one of the KESTRA_STATUS_ values. Usable from C and C++. */
#ifndef PELL_ANALYSIS_PELLOCR_WIN32_H
#define PELL_ANALYSIS_PELLOCR_WIN32_H

#include <stddef.h>
#include <stdint.h>

#if defined(PELL_OCR_BUILDING_LIBRARY)
#define KESTRA_API __attribute__((visibility("default")))
#else
#define KESTRA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KESTRA_STATUS_OK = 0,
    KESTRA_STATUS_NO_IMAGE = 1,           /* no pixel data given, or no image set */
    KESTRA_STATUS_NO_ORIENTATION = 6,     /* no usable text component */
    KESTRA_STATUS_NOT_INITIALISED = 7,    /* KESTRA_Initialize not called (or failed) */
    KESTRA_STATUS_ARRAY_TOO_SMALL = 9,    /* capacity below the number of items */
    KESTRA_STATUS_ALREADY_RECOGNISED = 16 /* results of this image discarded; set a new image */
};

enum {
    KESTRA_ITEM_TEXT = 0,
    KESTRA_ITEM_PICTURE = 3
};

#define KESTRA_MAX_CHARS 2000

/* One recognised character: the first 36 bytes of the OCR engine's result record. */
typedef struct PaperChar {
    uint16_t code;        /* character code in the engine's code page (UTF-16) */
    uint8_t engine[30];   /* the engine's own bytes, passed through */
    float confidence;     /* larger is surer */
} PaperChar;

/* One layout item. Little-endian 32-bit integers, no padding. */
typedef struct PaperItem {
    uint16_t text[KESTRA_MAX_CHARS];      /* codes in reading order; charCount delimits them */
    int32_t kind;                         /* KESTRA_ITEM_TEXT or KESTRA_ITEM_PICTURE */
    int32_t left, top, right, bottom;     /* right = left + width, bottom = top + height */
    PaperChar chars[KESTRA_MAX_CHARS];    /* in reading order */
    int32_t charCount;
    int32_t reserved;                     /* not written */
} PaperItem;

#ifdef __cplusplus
#define KESTRA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KESTRA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
KESTRA_STATIC_ASSERT(sizeof(PaperChar) == 36, "PaperChar is 36 bytes");
KESTRA_STATIC_ASSERT(offsetof(PaperChar, code) == 0, "PaperChar code at 0");
KESTRA_STATIC_ASSERT(offsetof(PaperChar, confidence) == 32, "PaperChar confidence at 32");
KESTRA_STATIC_ASSERT(sizeof(PaperItem) == 76028, "PaperItem is 76028 bytes");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, text) == 0, "PaperItem text at 0");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, kind) == 4000, "PaperItem kind at 4000");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, left) == 4004, "PaperItem left at 4004");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, top) == 4008, "PaperItem top at 4008");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, right) == 4012, "PaperItem right at 4012");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, bottom) == 4016, "PaperItem bottom at 4016");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, chars) == 4020, "PaperItem chars at 4020");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, charCount) == 76020, "PaperItem charCount at 76020");
KESTRA_STATIC_ASSERT(offsetof(PaperItem, reserved) == 76024, "PaperItem reserved at 76024");
#undef KESTRA_STATIC_ASSERT

/* Creates the analysis context and starts the OCR engine. 0, or 7 when the context
 * could not be created. */
KESTRA_API int32_t KESTRA_Initialize(void);

/* Copies a picture: depth 8 (bits per channel), 1, 3 (blue, green, red) or 4 (blue,
 * green, red, alpha) channels, rows top row first, each padded to a multiple of 4
 * bytes. Discards the previous picture and results. 1 when pixels is null or the
 * picture cannot be held (size, depth or channels unsupported), 7 when not initialised. */
KESTRA_API int32_t KESTRA_SetImage(int width, int height, int depth, int channels, const unsigned char* pixels);

/* Writes the number of quarter turns clockwise (0…3) that make the text upright, or -1.
 * 6 when no text component could be examined, 1 without an image, 7 when not initialised. */
KESTRA_API int32_t KESTRA_GetImageOrientation(int* orientation);

/* Finds and recognises the characters of the picture. 16 (and no results) when called
 * again for the same picture. */
KESTRA_API int32_t KESTRA_Recognize(void);

/* Copies the items of the last recognition. 9 (nothing written) when capacity is
 * below their number; call again with the count reported. 1 when the items could
 * not be copied. */
KESTRA_API int32_t KESTRA_OutPutPaperItem(int capacity, PaperItem* items, int* count);

/* Stops the OCR engine and discards the context. 0, or 7 when the context could not
 * be ended. */
KESTRA_API int32_t KESTRA_UnInitialize(void);

#ifdef __cplusplus
}
#endif

#endif /* PELL_ANALYSIS_PELLOCR_WIN32_H */
