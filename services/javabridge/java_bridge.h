// The Java object bridge: the game's way to the platform-side Java classes.
//
// The game side opens a class by name (AndroidJavaClass), reads static fields, calls static and
// instance methods with text, 32-bit, 64-bit, floating and boolean arguments (enumerations travel
// as their int value) and gets results back as C++ values; it hands interface proxies
// (AndroidJavaProxy) to Java, which calls their methods by name on its own threads.
//
// The Java side here is a registry of classes written in C++ (JavaVM::DefineClass): each method
// has a parameter signature in the JNI form ("(Ljava/lang/String;IZ)"), and a call must match one
// by name and argument types. Every failure is raised to the caller as AndroidJavaException with
// the Java exception's class in its message: a missing class (ClassNotFoundException), a missing
// field or method or arguments of the wrong types (NoSuchFieldError / NoSuchMethodError), a result
// of another type (ClassCastException), a call on a null object (NullPointerException), and any
// exception the Java method itself throws.
//
// Threads: every call may be made from any thread; the registry is locked, method bodies run
// outside the lock on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace services::java {

class AndroidJavaException : public std::runtime_error {
 public:
  AndroidJavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
  // The Java exception's class, such as "java.lang.ClassNotFoundException".
  const std::string& JavaClassName() const { return javaClass_; }

 private:
  std::string javaClass_;
};

// A Java object's state on the Java side. Classes that keep state derive from it.
class JavaInstance {
 public:
  explicit JavaInstance(std::string className) : className_(std::move(className)) {}
  virtual ~JavaInstance() = default;
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
};

class AndroidJavaProxy;
class AndroidJavaObject;

// A handle to a Java object (null when empty). Copies share the object.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

  bool IsNull() const { return instance_ == nullptr; }
  explicit operator bool() const { return instance_ != nullptr; }
  // The object's Java class name ("" for null).
  std::string ClassName() const { return instance_ ? instance_->ClassName() : std::string(); }
  const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }
  // Releases this handle (the object lives on while others hold it).
  void Dispose() { instance_.reset(); }

  template <class R = void, class... Args>
  R Call(std::string_view method, Args&&... args) const;

  bool operator==(const AndroidJavaObject& other) const { return instance_ == other.instance_; }

 private:
  std::shared_ptr<JavaInstance> instance_;
};

using ProxyHandle = std::shared_ptr<AndroidJavaProxy>;

// A value crossing the bridge. std::monostate is Java's null (or a void result).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, AndroidJavaObject, ProxyHandle>;
using JavaArgs = std::vector<JavaValue>;

// The JNI descriptor of a value: "Z", "I", "J", "F", "D", "Ljava/lang/String;", "Lcom/x/Y;".
std::string Descriptor(const JavaValue& value);
// "(Ljava/lang/String;IZ)" for the arguments.
std::string Signature(const JavaArgs& args);

// The typed argument `index` of a call, for Java-side methods and proxies. Throws
// AndroidJavaException (IllegalArgumentException) when it is missing or of another type.
template <class T>
T Arg(const JavaArgs& args, size_t index);

// A Java interface implemented in C++. Subclasses Implement() the interface's methods; the Java
// side calls them by name with Invoke(), on its own threads. Create proxies with std::make_shared.
class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
 public:
  using Method = std::function<JavaValue(const JavaArgs& args)>;

  explicit AndroidJavaProxy(std::string javaInterface) : interface_(std::move(javaInterface)) {}
  virtual ~AndroidJavaProxy() = default;
  AndroidJavaProxy(const AndroidJavaProxy&) = delete;
  AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

  const std::string& JavaInterface() const { return interface_; }
  // Runs the implemented method `name`; one that is not implemented raises NoSuchMethodError.
  virtual JavaValue Invoke(const std::string& name, const JavaArgs& args);
  bool Implements(std::string_view name) const;

 protected:
  void Implement(std::string name, Method method);

 private:
  std::string interface_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Method> methods_;
};

// The Java side: the classes the bridge can open.
class JavaClassDefinition {
 public:
  using StaticField = std::function<JavaValue()>;
  using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
  using InstanceMethod = std::function<JavaValue(JavaInstance& self, const JavaArgs& args)>;

  explicit JavaClassDefinition(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  JavaClassDefinition& AddStaticField(std::string field, StaticField getter);
  // `parameters` is the JNI parameter list, such as "(Ljava/lang/String;IZ)".
  JavaClassDefinition& AddStaticMethod(std::string method, std::string parameters, StaticMethod body);
  JavaClassDefinition& AddMethod(std::string method, std::string parameters, InstanceMethod body);

 private:
  friend class JavaVM;
  template <class Body>
  struct Overload {
    std::string parameters;
    Body body;
  };
  std::string name_;
  std::unordered_map<std::string, StaticField> staticFields_;
  std::unordered_map<std::string, std::vector<Overload<StaticMethod>>> staticMethods_;
  std::unordered_map<std::string, std::vector<Overload<InstanceMethod>>> methods_;
};

class JavaVM {
 public:
  // Adds or replaces a class.
  static void DefineClass(JavaClassDefinition definition);
  static void RemoveClass(std::string_view name);
  static bool HasClass(std::string_view name);

  // What the handles use; each throws AndroidJavaException as described at the top.
  static JavaValue GetStatic(std::string_view className, std::string_view field);
  static JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args);
  static JavaValue Call(const AndroidJavaObject& object, std::string_view method, const JavaArgs& args);

  // Removes every class, then defines the default ones again.
  static void Reset();
};

// The engine's player class and its static field holding the current activity.
inline constexpr const char* kPlayerClass = "com.squish.engine.SquishPlayer";
inline constexpr const char* kActivityClass = "android.app.Activity";
// Defines the default classes: kPlayerClass, kActivityClass and the platform-side native-ad
// library (services/javabridge/native_ad_library.h). Done on first use and by JavaVM::Reset().
void DefineDefaultClasses();

// A handle to a Java class opened by name; throws ClassNotFoundException when there is none.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);
  const std::string& ClassName() const { return name_; }
  void Dispose() { disposed_ = true; }

  template <class R>
  R GetStatic(std::string_view field) const;
  template <class R = void, class... Args>
  R CallStatic(std::string_view method, Args&&... args) const;

 private:
  void CheckOpen() const;
  std::string name_;
  bool disposed_ = false;
};

// ---- conversions -------------------------------------------------------------------------------

namespace detail {

template <class T>
JavaValue ToJava(T&& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return JavaValue(value);
  } else if constexpr (std::is_enum_v<D>) {
    return JavaValue(static_cast<int32_t>(value));
  } else if constexpr (std::is_integral_v<D>) {
    if constexpr (sizeof(D) <= 4) {
      return JavaValue(static_cast<int32_t>(value));
    } else {
      return JavaValue(static_cast<int64_t>(value));
    }
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return JavaValue(value);
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return JavaValue(std::string(std::string_view(value)));
  } else if constexpr (std::is_same_v<D, AndroidJavaObject>) {
    return JavaValue(std::forward<T>(value));
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return JavaValue(std::monostate{});
  } else if constexpr (std::is_convertible_v<D, ProxyHandle>) {
    return JavaValue(ProxyHandle(std::forward<T>(value)));
  } else {
    static_assert(sizeof(D) == 0, "this type cannot cross the Java bridge");
  }
}

[[noreturn]] void ThrowCast(const JavaValue& value, std::string_view wanted);

template <class R>
R FromJava(const JavaValue& value) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* v = std::get_if<bool>(&value)) return *v;
    ThrowCast(value, "boolean");
  } else if constexpr (std::is_integral_v<R> && sizeof(R) <= 4) {
    if (auto* v = std::get_if<int32_t>(&value)) return static_cast<R>(*v);
    ThrowCast(value, "int");
  } else if constexpr (std::is_integral_v<R>) {
    if (auto* v = std::get_if<int64_t>(&value)) return static_cast<R>(*v);
    if (auto* v = std::get_if<int32_t>(&value)) return static_cast<R>(*v);
    ThrowCast(value, "long");
  } else if constexpr (std::is_same_v<R, float>) {
    if (auto* v = std::get_if<float>(&value)) return *v;
    ThrowCast(value, "float");
  } else if constexpr (std::is_same_v<R, double>) {
    if (auto* v = std::get_if<double>(&value)) return *v;
    if (auto* v = std::get_if<float>(&value)) return *v;
    ThrowCast(value, "double");
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (auto* v = std::get_if<std::string>(&value)) return *v;
    if (std::holds_alternative<std::monostate>(value)) return {};
    ThrowCast(value, "java.lang.String");
  } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
    if (auto* v = std::get_if<AndroidJavaObject>(&value)) return *v;
    if (std::holds_alternative<std::monostate>(value)) return {};
    ThrowCast(value, "java.lang.Object");
  } else if constexpr (std::is_same_v<R, ProxyHandle>) {
    if (auto* v = std::get_if<ProxyHandle>(&value)) return *v;
    if (std::holds_alternative<std::monostate>(value)) return {};
    ThrowCast(value, "a proxy");
  } else if constexpr (std::is_same_v<R, JavaValue>) {
    return value;
  } else {
    static_assert(sizeof(R) == 0, "this type cannot come back from the Java bridge");
  }
}

}  // namespace detail

template <class T>
T Arg(const JavaArgs& args, size_t index) {
  if (index >= args.size())
    throw AndroidJavaException("java.lang.IllegalArgumentException", "argument " + std::to_string(index) + " is missing");
  try {
    return detail::FromJava<T>(args[index]);
  } catch (const AndroidJavaException& e) {
    throw AndroidJavaException("java.lang.IllegalArgumentException", "argument " + std::to_string(index) + ": " + e.what());
  }
}

template <class R, class... Args>
R AndroidJavaObject::Call(std::string_view method, Args&&... args) const {
  return detail::FromJava<R>(JavaVM::Call(*this, method, JavaArgs{detail::ToJava(std::forward<Args>(args))...}));
}

template <class R>
R AndroidJavaClass::GetStatic(std::string_view field) const {
  CheckOpen();
  return detail::FromJava<R>(JavaVM::GetStatic(name_, field));
}

template <class R, class... Args>
R AndroidJavaClass::CallStatic(std::string_view method, Args&&... args) const {
  CheckOpen();
  return detail::FromJava<R>(JavaVM::CallStatic(name_, method, JavaArgs{detail::ToJava(std::forward<Args>(args))...}));
}

}  // namespace services::java
