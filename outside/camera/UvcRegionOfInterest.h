#pragma once
// The UVC 1.5 region-of-interest controls of the uvcvideo driver. Kernels from 6.15
// on offer them; older kernel headers lack the names, so the values of the kernel
// interface are given here where the headers do not define them. Whether the
// camera and the running kernel have the controls is asked at run time.

#include <linux/videodev2.h>

#ifndef V4L2_CID_USER_UVC_BASE
#define V4L2_CID_USER_UVC_BASE (V4L2_CID_USER_BASE + 0x11e0)
#endif
#ifndef V4L2_CID_UVC_REGION_OF_INTEREST_RECT
#define V4L2_CID_UVC_REGION_OF_INTEREST_RECT (V4L2_CID_USER_UVC_BASE + 1)
#endif
#ifndef V4L2_CID_UVC_REGION_OF_INTEREST_AUTO
#define V4L2_CID_UVC_REGION_OF_INTEREST_AUTO (V4L2_CID_USER_UVC_BASE + 2)
#endif
#ifndef V4L2_UVC_REGION_OF_INTEREST_AUTO_EXPOSURE
#define V4L2_UVC_REGION_OF_INTEREST_AUTO_EXPOSURE (1 << 0)
#endif

namespace pell {

// V4L2_CTRL_TYPE_RECT and the "maximum value" selector of the extended control
// calls, likewise newer than the Debian 12 headers.
inline constexpr unsigned kV4l2CtrlTypeRect = 0x0107;
inline constexpr unsigned kV4l2CtrlWhichMaxVal = 0x0f030000;

}  // namespace pell
