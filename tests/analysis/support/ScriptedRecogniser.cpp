/*
 * Stands in for the OCR engine by defining its C entry points RecogStart, Inner_Recognize and
 * RecogEnd. They share one Recogniser object with the test helpers: a test installs a script, the
 * code under test calls the entry points, and the test then reads the recorded calls and counters.
 */
#include "tests/analysis/support/ScriptedRecogniser.h"

#include "outside/ocr/RecogDll.h"

#include <cstring>
#include <opencv2/core/core_c.h>
#include <opencv2/core/types_c.h>

namespace pell::test {
namespace {

struct Recogniser {
    RecogScript script;
    std::vector<RecogCall> calls;
    int starts = 0;
    int ends = 0;
};

Recogniser& State()
{
    static Recogniser state;
    return state;
}

}  // namespace

void ResetRecogniser(RecogScript script)
{
    // Replaces the whole state, so recorded calls and both counters are lost along with the old
    // script.
    State() = Recogniser{std::move(script), {}, 0, 0};
}

void ScriptConfidences(std::vector<float> confidences)
{
    // Captures the list by value because the script outlives this function.
    ResetRecogniser([confidences](const cv::Mat&, int call) {
        const float c = call < int(confidences.size()) ? confidences[call] : 0.0f;
        return ScriptedAnswer{uint16_t('A' + call), c};
    });
}

const std::vector<RecogCall>& RecogCalls()
{
    return State().calls;
}

int RecogStartCount()
{
    return State().starts;
}

int RecogEndCount()
{
    return State().ends;
}

}  // namespace pell::test

extern "C" {

int RecogStart(void)
{
    ++pell::test::State().starts;
    return 1;
}

int Inner_Recognize(int width, int height, struct _IplImage* image, void* result, int flag)
{
    auto& state = pell::test::State();
    // cvarrToMat only wraps the caller's pixels; the clone keeps them readable after the caller
    // frees its image.
    const cv::Mat mat = cv::cvarrToMat(image).clone();
    // Taken before the push, so the first call has index 0.
    const int call = int(state.calls.size());
    state.calls.push_back({width, height, mat, flag});
    const pell::test::ScriptedAnswer answer = state.script ? state.script(mat, call) : pell::test::ScriptedAnswer{};
    // A 76-byte record: code at 0, a marker through the engine's bytes, confidence at 32.
    unsigned char record[76];
    std::memset(record, 0xAB, sizeof record);
    std::memcpy(record, &answer.code, 2);
    std::memcpy(record + 32, &answer.confidence, 4);
    std::memcpy(result, record, sizeof record);
    return 1;
}

int RecogEnd(void)
{
    ++pell::test::State().ends;
    return 1;
}

}  // extern "C"
