#pragma once
#include "runtime/Waits.h"

#include <QElapsedTimer>

namespace etb {

// The system's millisecond tick counter, as a wrapping 32-bit value.
class SystemTicks : public TickSource {
public:
    SystemTicks() { timer_.start(); }
    quint32 tickCount() override { return quint32(timer_.elapsed()); }

private:
    QElapsedTimer timer_;
};

// One turn of Qt's event loop: handles what is pending, or sleeps until something happens
// or maxBlockMs has passed. Once the main form has closed, a turn abandons the running
// operation (the silent abort), so no hidden process keeps waiting for a closed window.
class QtEventPump : public EventPump {
public:
    void pumpOnce(int maxBlockMs) override;

    static void setTerminating(bool on);
    static bool terminating();
};

} // namespace etb
