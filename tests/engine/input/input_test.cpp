/*
 * Tests the input layer without an engine: the script parser, the state that turns queued events
 * into per-frame pointer and key data, the static Input view of it, the translation of SDL window
 * events, and the screen values. Sources queue events on an InputState, and BeginFrame then
 * applies them as one frame, so changes become visible after that call and "down" or "up" marks
 * last for one frame. Most tests own their state, while Input and Screen are static and are reset
 * around the tests that change them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/input/window_input.h"

namespace engine {
namespace {

using Type = InputEvent::Type;

TEST(ScriptedInput, ReadsEventsCommentsAndBlankLines) {
  // Mixes what the parser has to accept: comments, blank lines, a carriage return, leading spaces,
  // equal times, an exponent, and coordinates off the screen. Pointer 3 moves without having been
  // pressed, which is allowed, unlike a release without a press.
  const char* text =
      "# a tap and a drag\n"
      "\n"
      "at 1.50 down 0 270 480\r\n"
      "   at 1.60 move 0 280.5 500   # inline comment\n"
      "at 1.60 up 0 280 500\n"
      "at 1.7 move 3 -10 2000\n"
      "at 2 key Escape\n"
      "at 2 down 63 1e2 0";  // no final newline
  std::string error;
  auto script = ScriptedInputSource::Parse(text, "play.txt", error);
  ASSERT_NE(script, nullptr) << error;
  const auto& ev = script->Events();
  // Six event lines give seven events, because "key" expands to a key down and a key up at the
  // same time. Stopping here on a mismatch also keeps the loop below inside the expect table.
  ASSERT_EQ(ev.size(), 7u);
  struct Expect {
    double time;
    Type type;
    int id;
    Vector2 at;
    int line;
  };
  const Expect expect[] = {{1.5, Type::PointerDown, 0, {270, 480}, 3}, {1.6, Type::PointerMove, 0, {280.5f, 500}, 4},
                           {1.6, Type::PointerUp, 0, {280, 500}, 5},   {1.7, Type::PointerMove, 3, {-10, 2000}, 6},
                           {2.0, Type::KeyDown, 0, {}, 7},             {2.0, Type::KeyUp, 0, {}, 7},
                           {2.0, Type::PointerDown, 63, {100, 0}, 8}};
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(ev[i].time, expect[i].time);
    EXPECT_EQ(ev[i].event.type, expect[i].type);
    EXPECT_EQ(ev[i].event.pointerId, expect[i].id);
    EXPECT_EQ(ev[i].event.position, expect[i].at);
    EXPECT_EQ(ev[i].line, expect[i].line);
  }
  EXPECT_EQ(ev[4].event.key, KeyCode::Escape);
  EXPECT_DOUBLE_EQ(script->EndTime(), 2.0);
}

struct BadScript {
  const char* text;
  const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrors, NameTheLineAndWhatIsWrong) {
  std::string error;
  // A script with an error yields no source at all, just the message with file name and line.
  EXPECT_EQ(ScriptedInputSource::Parse(GetParam().text, "s.txt", error), nullptr);
  EXPECT_EQ(error, GetParam().error);
}

// Messages are compared in full, so a change of wording in the parser must be repeated here.
// Numbers must use up the whole word and be finite: "1.5x", "nan" and "inf" are refused. Where a
// line has two faults the order of checks shows: "at 1 up 0 1 2 3" reports that the pointer is not
// down, not the extra "3". Press and release are matched per pointer id across lines, and the
// message for a second press names the line of the first.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        BadScript{"down 0 1 2", "s.txt:1: expected 'at <seconds>' to start the line, found 'down'"},
        BadScript{"# ok\nat", "s.txt:2: 'at' needs a time in seconds"},
        BadScript{"at soon down 0 1 2", "s.txt:1: 'soon' is not a time in seconds"},
        BadScript{"at -1 down 0 1 2", "s.txt:1: '-1' is not a time in seconds"},
        BadScript{"at 1.5x down 0 1 2", "s.txt:1: '1.5x' is not a time in seconds"},
        BadScript{"at nan down 0 1 2", "s.txt:1: 'nan' is not a time in seconds"},
        BadScript{"at 2 down 0 1 2\nat 1 up 0 1 2", "s.txt:2: time 1 is before the previous event's 2"},
        BadScript{"at 1", "s.txt:1: missing the event after the time (down, move, up or key)"},
        BadScript{"at 1 dwn 0 1 2", "s.txt:1: unknown event 'dwn' (expected down, move, up or key)"},
        BadScript{"at 1 down 0 1", "s.txt:1: 'down' needs a pointer id, x and y"},
        BadScript{"at 1 down x 1 2", "s.txt:1: 'x' is not a pointer id (a whole number from 0 to 63)"},
        BadScript{"at 1 down 64 1 2", "s.txt:1: '64' is not a pointer id (a whole number from 0 to 63)"},
        BadScript{"at 1 down 1.5 1 2", "s.txt:1: '1.5' is not a pointer id (a whole number from 0 to 63)"},
        BadScript{"at 1 move 0 inf 2", "s.txt:1: 'inf' is not an x coordinate"},
        BadScript{"at 1 move 0 1 y", "s.txt:1: 'y' is not a y coordinate"},
        BadScript{"at 1 down 0 1 2\n\nat 2 down 0 1 2", "s.txt:3: pointer 0 is already down (since line 1)"},
        BadScript{"at 1 up 2 1 2", "s.txt:1: pointer 2 is not down"},
        BadScript{"at 1 down 0 1 2\nat 2 up 0 1 2\nat 3 up 0 1 2", "s.txt:3: pointer 0 is not down"},
        BadScript{"at 1 key", "s.txt:1: 'key' needs a key name"},
        BadScript{"at 1 key esc",
                  "s.txt:1: unknown key 'esc' (known: escape, space, return, backspace, tab, left, right, up, down)"},
        BadScript{"at 1 key escape now", "s.txt:1: unexpected 'now' after the event"},
        BadScript{"at 1 up 0 1 2 3", "s.txt:1: pointer 0 is not down"},
        BadScript{"at 1 down 0 1 2 3", "s.txt:1: unexpected '3' after the event"}));

TEST(ScriptedInput, UnreadableFileIsAnErrorNotACrash) {
  Log::SetConsole(false);
  Log::ClearEntries();
  EXPECT_EQ(ScriptedInputSource::Load("/nonexistent/input.txt"), nullptr);
  EXPECT_TRUE(Log::Contains("Input script /nonexistent/input.txt: cannot be read", LogLevel::Error));
}

// Frames of 0.05 s; each frame the script queues what is due, then the input phase applies it.
class ScriptedFrames : public ::testing::Test {
 protected:
  void Load(const char* text) {
    std::string error;
    script_ = ScriptedInputSource::Parse(text, "t", error);
    ASSERT_NE(script_, nullptr) << error;
  }
  void Frame() {
    time_ += 0.05;
    // Adding 0.05 again and again builds up rounding error, so the small margin keeps an event at
    // exactly 0.15 or 0.30 in its intended frame. Update must come before BeginFrame, or the
    // events would be applied one frame late.
    script_->Update(time_ + 1e-9, state_);
    state_.BeginFrame();
  }
  std::unique_ptr<ScriptedInputSource> script_;
  InputState state_;
  // Advanced before use, so the first frame is at 0.05, not 0.
  double time_ = 0;
};

TEST_F(ScriptedFrames, DrivesAPointerThroughDownDragAndUp) {
  Load("at 0.10 down 1 100 200\n"
       "at 0.15 move 1 110 200\n"
       "at 0.17 move 1 130 210\n"  // two moves in one frame: the delta covers both
       "at 0.30 up 1 140 215\n"
       "at 0.35 key escape\n");
  struct FrameExpect {
    // known tells whether the state still has the pointer; when it is false the other fields are
    // not compared.
    bool known, pressed, down, up;
    Vector2 position, delta;
  };
  // The delta is measured from the position of the previous frame: (110, 200) to (130, 210) gives
  // (20, 10). The release also moves the pointer, by (10, 5), and counts as its last frame; after
  // that a finger is forgotten.
  const FrameExpect frames[] = {
      {false, false, false, false, {}, {}},                   // 0.05
      {true, true, true, false, {100, 200}, {0, 0}},          // 0.10: goes down, no movement yet
      {true, true, false, false, {110, 200}, {10, 0}},        // 0.15
      {true, true, false, false, {130, 210}, {20, 10}},       // 0.20
      {true, true, false, false, {130, 210}, {0, 0}},         // 0.25: held still
      {true, false, false, true, {140, 215}, {10, 5}},        // 0.30: released here
      {false, false, false, false, {}, {}},                   // 0.35: gone
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    SCOPED_TRACE(f);
    Frame();
    const PointerState* p = state_.Pointer(1);
    ASSERT_EQ(p != nullptr, frames[f].known);
    if (p == nullptr) continue;
    EXPECT_EQ(p->pressed, frames[f].pressed);
    EXPECT_EQ(p->downThisFrame, frames[f].down);
    EXPECT_EQ(p->upThisFrame, frames[f].up);
    EXPECT_EQ(p->position, frames[f].position);
    EXPECT_EQ(p->delta, frames[f].delta);
    // The press position stays fixed through the drag and the release.
    EXPECT_EQ(p->pressPosition, Vector2(100, 200));
  }
  // The back key is released in exactly one frame.
  EXPECT_TRUE(state_.GetKeyUp(KeyCode::Escape));
  // The tap's down and up both fell into the frame at 0.35, so the key already counts as released.
  EXPECT_FALSE(state_.GetKey(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(state_.GetKeyUp(KeyCode::Escape));
  EXPECT_TRUE(script_->Finished());
}

TEST_F(ScriptedFrames, TapInsideOneFrameKeepsBothEdgesInOrder) {
  Load("at 0.06 down 0 5 5\nat 0.07 up 0 6 6\nat 0.08 down 2 1 1\n");
  Frame();
  // The first frame ends at 0.05, before the earliest event at 0.06; the second, at 0.10, takes
  // all three.
  EXPECT_TRUE(state_.FrameEvents().empty());
  Frame();
  ASSERT_EQ(state_.FrameEvents().size(), 3u);
  EXPECT_EQ(state_.FrameEvents()[0].type, Type::PointerDown);
  EXPECT_EQ(state_.FrameEvents()[1].type, Type::PointerUp);
  const PointerState* p = state_.Pointer(0);
  ASSERT_NE(p, nullptr);
  // Both marks are set at once and do not tell which came first; code that needs the order has to
  // read FrameEvents.
  EXPECT_TRUE(p->downThisFrame);
  EXPECT_TRUE(p->upThisFrame);
  EXPECT_FALSE(p->pressed);
  ASSERT_NE(state_.Pointer(2), nullptr);
  EXPECT_TRUE(state_.Pointer(2)->pressed);
  // The mouse pointer stays known (for its position) after it is released.
  Frame();
  ASSERT_NE(state_.Pointer(0), nullptr);
  EXPECT_FALSE(state_.Pointer(0)->upThisFrame);
  EXPECT_EQ(state_.Pointer(0)->position, Vector2(6, 6));
}

// Pointer 0 is the mouse and is not counted as a touch, so three pointers down give two touches.
// Touches are listed in the order of their presses, not by id, and a released one stays for one
// frame as Ended.
TEST(InputFacade, TouchesAndMouseFromTheCurrentState) {
  InputState& s = InputState::Current();
  s.Reset();
  s.QueuePointerDown(0, {1, 2});
  s.QueuePointerDown(4, {10, 10});
  s.QueuePointerDown(2, {20, 20});
  s.BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::MousePosition(), Vector3(1, 2, 0));
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);  // in the order they went down
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  s.QueuePointerMove(2, {25, 20});
  s.QueuePointerUp(4, {10, 10});
  s.BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  // Finger 2 went from x = 20 to 25 in this frame.
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(5, 0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  s.BeginFrame();
  // Finger 4 is gone, so finger 2 moves up to index 0; an index is not a lasting name for a
  // finger.
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: an empty touch
  // The state is shared by the whole process, so the pressed pointers must not be left behind.
  s.Reset();
}

// --- window events --------------------------------------------------------------------------

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, and motion and button events keep their coordinates in different
  // members, so the type decides which one is filled. The button argument has no effect on a
  // motion event.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Screen::SetSize(1080, 1920);
    // With scale 2 the window is 540 x 960 in mouse units and 1080 x 1920 in pixels.
    Screen::SetDeviceScale(2.0f);
  }
  void TearDown() override { Screen::Reset(); }
  WindowInputSource source_;
  InputState state_;
};

// Mouse positions are scaled to pixels and then flipped, since SDL counts y from the top: (100, 0)
// becomes (200, 1920 - 0), and (110, 960) becomes (220, 1920 - 1920). HandleEvent returns whether
// it used the event.
TEST_F(WindowEvents, MouseIsPointerZeroInPixelsFromTheBottom) {
  EXPECT_TRUE(source_.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0), state_));
  EXPECT_TRUE(source_.HandleEvent(Mouse(SDL_MOUSEMOTION, 110, 960), state_));
  // The release of another button is ignored, which is why the pointer still counts as pressed at
  // the end.
  EXPECT_FALSE(source_.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 110, 960, SDL_BUTTON_RIGHT), state_));
  // Touches arrive a second time as mouse events; only the finger counts.
  EXPECT_FALSE(source_.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), state_));
  state_.BeginFrame();
  ASSERT_EQ(state_.Pointers().size(), 1u);
  const PointerState* p = state_.Pointer(0);
  EXPECT_EQ(p->pressPosition, Vector2(200, 1920));
  EXPECT_EQ(p->position, Vector2(220, 0));
  EXPECT_TRUE(p->pressed);
}

TEST_F(WindowEvents, FingersTakeTheLowestFreeIdFromOne) {
  source_.HandleEvent(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), state_);
  source_.HandleEvent(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f), state_);
  state_.BeginFrame();
  ASSERT_NE(state_.Pointer(1), nullptr);
  ASSERT_NE(state_.Pointer(2), nullptr);
  // 0.25 * 1080 = 270 and (1 - 0.25) * 1920 = 1440. Fractions are applied to the pixel size, so
  // the device scale plays no part.
  EXPECT_EQ(state_.Pointer(1)->position, Vector2(270, 1440));
  // The release frees id 1 at once, so the press two lines below can take it within the same
  // frame.
  source_.HandleEvent(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f), state_);
  source_.HandleEvent(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f), state_);
  source_.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), state_);  // reuses id 1
  EXPECT_FALSE(source_.HandleEvent(Finger(SDL_FINGERMOTION, 555, 0, 0), state_));  // unknown finger
  state_.BeginFrame();
  // The finger went from 0.5 to 0.25 from the top, which is y = 960 to 1440 from the bottom.
  EXPECT_EQ(state_.Pointer(2)->delta, Vector2(0, 480));
  const PointerState* reused = state_.Pointer(1);
  ASSERT_NE(reused, nullptr);
  EXPECT_TRUE(reused->upThisFrame);    // the first finger's release ...
  EXPECT_TRUE(reused->downThisFrame);  // ... and the new finger's press, in that order
  EXPECT_TRUE(reused->pressed);
  // The press position is that of the new finger: 0.1 * 1080 = 108 and 0.9 * 1920 = 1728.
  EXPECT_EQ(reused->pressPosition, Vector2(108, 1728));
}

TEST_F(WindowEvents, EscapeReleaseIsTheBackKeyAndRepeatsAreIgnored) {
  EXPECT_TRUE(source_.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE), state_));
  // The repeat argument marks what SDL sends while a key is held; using it would report a second
  // press.
  EXPECT_FALSE(source_.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE, 1), state_));
  EXPECT_FALSE(source_.HandleEvent(Key(SDL_KEYDOWN, SDLK_q), state_));
  state_.BeginFrame();
  EXPECT_TRUE(state_.GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(state_.GetKeyUp(KeyCode::Escape));
  source_.HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE), state_);
  state_.BeginFrame();
  EXPECT_TRUE(state_.GetKeyUp(KeyCode::Escape));
  // A frame without new events clears the release mark, so one release is seen once.
  state_.BeginFrame();
  EXPECT_FALSE(state_.GetKeyUp(KeyCode::Escape));
}

TEST(ScreenInfo, SafeAreaFollowsTheSizeUntilSet) {
  Screen::Reset();
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 540, 960));
  Screen::SetSize(1080, 2340);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 2340));
  Screen::SetSafeArea(Rect(0, 60, 1080, 2200));
  // A safe area that was set by hand outlasts a change of size, even where it no longer fits
  // inside the new screen.
  Screen::SetSize(1000, 2000);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 60, 1080, 2200));
  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 2000));
  // Values of zero or below are replaced by the defaults, 96 dpi and a scale of 1.
  Screen::SetDpi(-3);
  Screen::SetDeviceScale(0);
  EXPECT_EQ(Screen::Dpi(), 96.0f);
  EXPECT_EQ(Screen::DeviceScale(), 1.0f);
  Screen::Reset();
}

}  // namespace
}  // namespace engine
