/* The public header compiled as C: the records and the six functions as a C client
 * sees them. */
#include "analysis/PellOCR_Win32.h"

size_t PellPaperItemSizeFromC(void)
{
    return sizeof(PaperItem) + 0 * offsetof(PaperItem, charCount);
}

int32_t PellCallAllFromC(void)
{
    int32_t (*const functions[])(void) = {KESTRA_Initialize, KESTRA_Recognize, KESTRA_UnInitialize};
    int32_t (*const set)(int, int, int, int, const unsigned char*) = KESTRA_SetImage;
    int32_t (*const orientation)(int*) = KESTRA_GetImageOrientation;
    int32_t (*const output)(int, PaperItem*, int*) = KESTRA_OutPutPaperItem;
    return (int32_t)(sizeof functions / sizeof functions[0]) + (set != 0) + (orientation != 0) + (output != 0);
}
