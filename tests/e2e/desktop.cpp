/*
 * Runs an X server for a test: the constructor starts Xvfb, waits for the display number in a file
 * and connects to that display. Input goes in as faked key, motion and button events, and each
 * input call ends in XSync, so the server has processed them when it returns. Screenshot reads the
 * root window back as 32-bit pixels at either depth.
 */
#include "tests/e2e/desktop.h"

#include <algorithm>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr const char* kNumberFile = "display.txt";

// The low bits stay zero: white, FFFFh, becomes F8FCF8h.
pixel_t From565(uint16_t p) { return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3; }

} // namespace

struct Desktop::Connection {
    Display* display;

    explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display) throw std::runtime_error("the X server does not answer");
    }
    ~Connection() { XCloseDisplay(display); }

    void SetKey(const char* key, bool down) {
        // A null key, as for a missing modifier, sends nothing.
        if (key)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), down, 0);
    }
};

// The server finds a free number, and prints it when it is ready. No key repeats (-r).
Desktop::Desktop(int depth)
    : server_(
          {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-r", "-screen", "0",
           std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x" + std::to_string(depth)},
          kNumberFile) {
    // The newline shows that the number is complete. A server that has ended stops the wait too.
    Eventually([&] { return TextOf(kNumberFile).ends_with('\n') || !server_.Running(); });
    if (TextOf(kNumberFile).empty()) throw std::runtime_error("Xvfb has not started");
    const std::string name = ":" + std::to_string(std::stoi(TextOf(kNumberFile)));
    variable_ = "DISPLAY=" + name;
    x_ = std::make_unique<Connection>(name);
    MoveTo(kRest);
}

// Defined here because unique_ptr needs the complete Connection. Members go in reverse order, so
// the connection closes before server_ is destroyed.
Desktop::~Desktop() = default;

void Desktop::Press(const char* key, const char* modifier) {
    x_->SetKey(modifier, true);
    x_->SetKey(key, true);
    x_->SetKey(key, false);
    x_->SetKey(modifier, false);
    XSync(x_->display, False);
}

void Desktop::MoveTo(Point point) {
    XTestFakeMotionEvent(x_->display, 0, point.x, point.y, 0);
    XSync(x_->display, False);
}

void Desktop::Click(Point point) {
    Hold(point);
    Release();
}

void Desktop::Hold(Point point) {
    MoveTo(point);
    XTestFakeButtonEvent(x_->display, Button1, True, 0);
    XSync(x_->display, False);
}

void Desktop::Release() {
    XTestFakeButtonEvent(x_->display, Button1, False, 0);
    XSync(x_->display, False);
}

Picture Desktop::Screenshot(Point corner, int width, int height) {
    // XGetImage would raise an X error here, and Xlib's default handler ends the program.
    if (corner.x < 0 || corner.y < 0 || corner.x + width > kWidth || corner.y + height > kHeight)
        throw std::runtime_error("a screenshot reaches beyond the desktop");
    XImage* image = XGetImage(x_->display, DefaultRootWindow(x_->display), corner.x, corner.y,
                              width, height, AllPlanes, ZPixmap);
    Picture picture(width, height);
    if (image->depth == 16)
        std::transform(reinterpret_cast<uint16_t*>(image->data),
                       reinterpret_cast<uint16_t*>(image->data) + width * height, picture.data(),
                       From565);
    else
        std::copy_n(reinterpret_cast<pixel_t*>(image->data), width * height, picture.data());
    // Frees the pixels too, so they are copied first.
    XDestroyImage(image);
    return picture;
}
