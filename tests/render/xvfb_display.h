#pragma once
// Starts a private Xvfb server for tests that need a GL context, and stops it again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace unseen::test {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Picks a free display number, starts Xvfb on it and sets DISPLAY. False with a reason when
    // Xvfb is missing or does not come up. `screen` is Xvfb's WxHxDepth.
    bool Start(std::string& whyNot, const std::string& screen = "640x480x24");
    void Stop();

private:
    int pid_ = -1;
    int display_ = -1;
};

// A suite whose tests share one private Xvfb, started before the first test and stopped after the
// last; `xvfbReady()` is false (with `xvfbWhyNot()`) when it could not start, and tests skip.
class XvfbSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display() = std::make_unique<XvfbDisplay>();
        whyNot().clear();
        ready() = display()->Start(whyNot());
    }
    static void TearDownTestSuite() { display().reset(); }
    static bool xvfbReady() { return ready(); }
    static const std::string& xvfbWhyNot() { return whyNot(); }

private:
    static std::unique_ptr<XvfbDisplay>& display() {
        static std::unique_ptr<XvfbDisplay> d;
        return d;
    }
    static bool& ready() {
        static bool r = false;
        return r;
    }
    static std::string& whyNot() {
        static std::string w;
        return w;
    }
};

}  // namespace unseen::test
