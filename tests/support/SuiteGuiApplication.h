#pragma once
// For test suites that render pages with Qt and read them with the real OCR engine:
// the suite's Qt application, started in SetUpTestSuite and stopped in
// TearDownTestSuite (Qt must not be torn down among the program's static objects),
// and whether Tesseract's Chinese data is installed.

#include <QGuiApplication>

#include <filesystem>
#include <memory>

namespace pell::test {

class SuiteGuiApplication {
public:
    void Start()
    {
        if (!QGuiApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void Stop() { app_.reset(); }

private:
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

inline bool HasChineseOcrData()
{
    return std::filesystem::exists("/usr/share/tesseract-ocr/5/tessdata/chi_sim.traineddata");
}

}  // namespace pell::test
