# Debian ships OpenCV's core and imgproc development files without a CMake package or a
# pkg-config file, so the project describes them itself as the target pell::opencv.
if(NOT TARGET pell::opencv)
  find_path(PELL_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
  find_library(PELL_OPENCV_CORE_LIBRARY opencv_core REQUIRED)
  find_library(PELL_OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
  add_library(pell::opencv INTERFACE IMPORTED)
  target_include_directories(pell::opencv SYSTEM INTERFACE ${PELL_OPENCV_INCLUDE_DIR})
  target_link_libraries(pell::opencv INTERFACE ${PELL_OPENCV_IMGPROC_LIBRARY} ${PELL_OPENCV_CORE_LIBRARY})
endif()
