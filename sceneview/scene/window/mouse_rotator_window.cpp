// SPDX-License-Identifier: MIT

// The mouse rotator's poll of the real pointer, through the window a context draws into.

#include <sceneview/platform/draw/drawing_context.h>
#include <sceneview/platform/window/input.h>
#include <sceneview/platform/window/window.h>
#include <sceneview/scene/mouse_rotator.h>

namespace sceneview {

namespace {

// 1 when the bit is set in a key state.
std::int32_t Bit(std::int16_t state, std::uint16_t bit) {
    return (std::uint16_t(state) & bit) != 0 ? 1 : 0;
}

// Writes an output the caller asked for.
void Store(std::int32_t* out, std::int32_t value) {
    if (out != nullptr) {
        *out = value;
    }
}

}  // namespace

int MouseRotator::ReadMouse(std::int32_t* leftDown, std::int32_t* leftPressed,
                            std::int32_t* rightDown, std::int32_t* rightPressed,
                            std::int32_t* cursorX, std::int32_t* cursorY, DrawingContext* dc) {
    if (dc == nullptr) {
        return 0;
    }
    // Client coordinates need a window; a memory context has none, and then nothing is read.
    const Window* window = WindowFromDC(dc->outputHandle);
    if (window == nullptr) {
        return 0;
    }
    Point cursor;
    if (!GetCursorPos(&cursor)) {
        return 0;
    }
    window->ScreenToClient(&cursor);
    const std::int16_t left = GetAsyncKeyState(VK_LBUTTON);
    const std::int16_t right = GetAsyncKeyState(VK_RBUTTON);
    Store(cursorX, cursor.x);
    Store(cursorY, cursor.y);
    Store(leftDown, Bit(left, kKeyDownBit));
    Store(leftPressed, Bit(left, kKeyPressedBit));
    Store(rightDown, Bit(right, kKeyDownBit));
    Store(rightPressed, Bit(right, kKeyPressedBit));
    return 1;
}

int MouseRotator::Update(DrawingContext* dc, Point4* motion, Point4* angles) {
    if (dc == nullptr) {
        return 0;
    }
    MouseReading reading;
    if (ReadMouse(&reading.leftDown, &reading.leftPressed, &reading.rightDown,
                  &reading.rightPressed, &reading.cursorX, &reading.cursorY, dc) == 0) {
        return 0;
    }
    reading.overWindow = IsPointerOver(WindowFromDC(dc->outputHandle));
    return Advance(reading, motion, angles);
}

}  // namespace sceneview
