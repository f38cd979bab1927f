#pragma once
// The Qt widgets application of a test program, made on first use and kept until
// the process ends (Qt must not be torn down among the program's static objects).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace pell::test {

inline QApplication& WidgetsApp()
{
    static int argc = 1;
    static char name[] = "pell-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs `act` on the next modal dialog that opens (from within its exec), with a
// generous wait for it to appear.
inline void WhenModalOpens(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal || ++*waited > 1000) {
            poll->stop();
            poll->deleteLater();
            if (modal)
                act(modal);
        }
    });
    poll->start(10);
}

}  // namespace pell::test
