#pragma once
// Starts a private Xvfb server for tests that need a GL context, and stops it again.
#include <string>

namespace unseen::test {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Picks a free display number, starts Xvfb on it and sets DISPLAY. False with a reason when
    // Xvfb is missing or does not come up.
    bool Start(std::string& whyNot);
    void Stop();

private:
    int pid_ = -1;
    int display_ = -1;
};

}  // namespace unseen::test
