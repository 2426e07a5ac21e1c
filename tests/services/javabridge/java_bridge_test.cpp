/*
 * Exercises calls from C++ into a Java-style class whose fields and methods are C++ lambdas, and
 * calls the other way into C++ proxies. The fixture resets JavaVM and registers com.test.Counter
 * before each test; tests look it up through AndroidJavaClass, get an instance from its static
 * create method and call that by name. The argument types at the C++ call site form the signature
 * that picks the method, so 2 and int64_t{2} do not match the same one. Failures come back as
 * AndroidJavaException with a Java class name and a message.
 */
#include "services/javabridge/java_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/log.h"

namespace services::java {
namespace {

enum class Corner { TopLeft = 1, BottomCenter = 4 };

// State behind the Java object. The lambdas registered for com.test.Counter cast JavaInstance&
// back to this type, which holds because create builds nothing else.
class Counter : public JavaInstance {
 public:
  Counter() : JavaInstance("com.test.Counter") {}
  int64_t total = 0;
  std::string label;
};

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    JavaVM::Reset();
    JavaClassDefinition counter("com.test.Counter");
    counter.AddStaticField("VERSION", [] { return JavaValue(int32_t{3}); })
        .AddStaticMethod("create", "()", [](const JavaArgs&) { return JavaValue(AndroidJavaObject(std::make_shared<Counter>())); })
        .AddStaticMethod("twice", "(J)", [](const JavaArgs& a) { return JavaValue(Arg<int64_t>(a, 0) * 2); })
        .AddStaticMethod("fail", "()", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("inside Java"); })
        .AddMethod("add", "(Ljava/lang/String;IJZ)",
                   [](JavaInstance& self, const JavaArgs& a) {
                     auto& c = static_cast<Counter&>(self);
                     c.label = Arg<std::string>(a, 0);
                     // The boolean decides whether the long counts: 2, 5'000'000'000 and true add
                     // 5'000'000'002, while false would add just 2.
                     c.total += Arg<int32_t>(a, 1) + Arg<int64_t>(a, 2) * (Arg<bool>(a, 3) ? 1 : 0);
                     return JavaValue();
                   })
        .AddMethod("add", "(I)",  // an overload told apart by its signature
                   [](JavaInstance& self, const JavaArgs& a) {
                     static_cast<Counter&>(self).total += Arg<int32_t>(a, 0);
                     return JavaValue();
                   })
        .AddMethod("total", "()", [](JavaInstance& self, const JavaArgs&) { return JavaValue(static_cast<Counter&>(self).total); })
        .AddMethod("label", "()", [](JavaInstance& self, const JavaArgs&) { return JavaValue(static_cast<Counter&>(self).label); });
    JavaVM::DefineClass(std::move(counter));
  }
};

TEST_F(JavaBridgeTest, CallsCarryTextIntLongAndBooleanBothWays) {
  AndroidJavaClass cls("com.test.Counter");
  EXPECT_EQ(cls.GetStatic<int>("VERSION"), 3);
  // Argument and result both lie above the 32-bit range, so narrowing in either direction would
  // show here.
  EXPECT_EQ(cls.CallStatic<int64_t>("twice", int64_t{1} << 40), int64_t{1} << 41);
  AndroidJavaObject counter = cls.CallStatic<AndroidJavaObject>("create");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter.ClassName(), "com.test.Counter");
  counter.Call("add", "unit-1", 2, int64_t{5'000'000'000}, true);
  counter.Call("add", Corner::BottomCenter);  // an enumeration travels as its int value
  // 2 + 5'000'000'000 from the first add, then 4 from the enumeration through the (I) overload.
  EXPECT_EQ(counter.Call<int64_t>("total"), 5'000'000'006);
  EXPECT_EQ(counter.Call<std::string>("label"), "unit-1");
}

// Each row names the Java class expected and a piece of text the message must contain. Lookup goes
// by name and signature together, so a wrong type and a missing argument both end as
// NoSuchMethodError: "x", 1 and int64_t{1} give (Ljava/lang/String;IJ), which lacks the final Z of
// the declared add.
TEST_F(JavaBridgeTest, EveryFailureIsRaisedToTheCallerAsAJavaException) {
  AndroidJavaClass cls("com.test.Counter");
  AndroidJavaObject counter = cls.CallStatic<AndroidJavaObject>("create");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* javaClass;
    const char* detail;
  } cases[] = {
      {"missing class", [] { AndroidJavaClass("com.test.Missing"); }, "java.lang.ClassNotFoundException", "com.test.Missing"},
      {"missing static field", [&] { cls.GetStatic<int>("NOPE"); }, "java.lang.NoSuchFieldError", "NOPE"},
      {"missing static method", [&] { cls.CallStatic("nope"); }, "java.lang.NoSuchMethodError", "nope()"},
      {"missing method", [&] { counter.Call("nope", 1); }, "java.lang.NoSuchMethodError", "nope(I)"},
      {"int where a long is declared", [&] { cls.CallStatic<int64_t>("twice", 4); }, "java.lang.NoSuchMethodError", "twice(I)"},
      {"too few arguments", [&] { counter.Call("add", "x", 1, int64_t{1}); }, "java.lang.NoSuchMethodError", "add(Ljava/lang/String;IJ)"},
      {"result of another type", [&] { cls.GetStatic<std::string>("VERSION"); }, "java.lang.ClassCastException", "String"},
      {"a throwing Java method", [&] { cls.CallStatic("fail"); }, "java.lang.RuntimeException", "inside Java"},
      {"call on a null object", [] { AndroidJavaObject().Call("total"); }, "java.lang.NullPointerException", "total"},
      {"a disposed class handle", [] {
         AndroidJavaClass c("com.test.Counter");
         c.Dispose();
         c.GetStatic<int>("VERSION");
       }, "java.lang.IllegalStateException", "disposed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached when the call returns normally; without it a row that throws nothing would pass.
      ADD_FAILURE() << "no exception";
    } catch (const AndroidJavaException& e) {
      EXPECT_EQ(e.JavaClassName(), c.javaClass);
      EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
    }
  }
}

// The handler captures this, so it is valid only while the proxy lives. The thread field has no
// lock, so read it after joining the thread that invoked the handler.
class EchoProxy : public AndroidJavaProxy {
 public:
  EchoProxy() : AndroidJavaProxy("com.test.Listener") {
    Implement("onEcho", [this](const JavaArgs& a) {
      thread = std::this_thread::get_id();
      return JavaValue(Arg<std::string>(a, 0) + "!");
    });
  }
  std::thread::id thread;
};

TEST_F(JavaBridgeTest, ProxiesAreInvokedByNameOnTheJavaSidesThread) {
  auto proxy = std::make_shared<EchoProxy>();
  JavaValue result;
  std::thread javaThread([&] { result = proxy->Invoke("onEcho", {std::string("hi")}); });
  // Taken before join, because a joined std::thread no longer reports the id it had.
  const auto javaId = javaThread.get_id();
  javaThread.join();
  EXPECT_EQ(std::get<std::string>(result), "hi!");
  EXPECT_EQ(proxy->thread, javaId);
  EXPECT_EQ(Descriptor(ProxyHandle(proxy)), "Lcom/test/Listener;");
  EXPECT_THROW(proxy->Invoke("onOther", {}), AndroidJavaException);
  EXPECT_THROW(proxy->Invoke("onEcho", {int32_t{1}}), AndroidJavaException);  // wrong argument type
}

TEST_F(JavaBridgeTest, PlayerClassGivesTheOneCurrentActivity) {
  AndroidJavaClass player(kPlayerClass);
  AndroidJavaObject a = player.GetStatic<AndroidJavaObject>("currentActivity");
  // A second class handle is used on purpose: equality then shows that the activity is not created
  // per handle.
  AndroidJavaObject b = AndroidJavaClass(kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
  EXPECT_EQ(a.ClassName(), kActivityClass);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace services::java
