#pragma once
// A recogniser with scripted answers in place of the OCR engine, for tests of the
// analysis steps. Linked into a test program instead of libRecogDll.so.

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace pell::test {

struct RecogCall {
    int width = 0, height = 0;  // as passed
    cv::Mat image;              // copy of the image passed
    int flag = 0;
};

struct ScriptedAnswer {
    uint16_t code = 0;
    float confidence = 0.0f;
};

// Answer for the call with index `call` (0-based since the last reset).
using RecogScript = std::function<ScriptedAnswer(const cv::Mat& image, int call)>;

void ResetRecogniser(RecogScript script = {});
// Answers confidences from a list in call order (0 beyond its end), code 'A' + call.
void ScriptConfidences(std::vector<float> confidences);
const std::vector<RecogCall>& RecogCalls();
int RecogStartCount();
int RecogEndCount();

}  // namespace pell::test
