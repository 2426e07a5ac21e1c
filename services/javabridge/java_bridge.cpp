/*
 * Imitates the class side of a Java VM: a table of class definitions whose fields and methods are
 * C++ functions, found by name and by matching argument values against declared parameter
 * descriptors. Each lookup first makes sure the default classes exist, then takes a shared pointer
 * to the definition and releases the lock. Bodies therefore run unlocked, may use the VM
 * themselves, and keep working on a definition that is replaced or removed meanwhile. Failed
 * lookups and failing bodies reach the caller as AndroidJavaException with a Java class name.
 */
#include "services/javabridge/java_bridge.h"

#include <map>
#include <shared_mutex>

#include "services/javabridge/native_ad_library.h"

namespace services::java {
namespace {

// The mutex guards both the table and the flag. The transparent std::less<> lets a string_view be
// looked up without building a string.
struct VmState {
  std::shared_mutex mutex;
  std::map<std::string, std::shared_ptr<const JavaClassDefinition>, std::less<>> classes;
  bool playerDefined = false;
};

VmState& Vm() {
  static VmState* state = new VmState();
  return *state;
}

// Turns "java.lang.String" into "java/lang/String", the form used inside descriptors.
std::string Slashed(std::string_view className) {
  std::string out(className);
  for (char& c : out)
    if (c == '.') c = '/';
  return out;
}

// Splits "(Ljava/lang/String;IZ)" into {"Ljava/lang/String;", "I", "Z"}.
std::vector<std::string> Parameters(std::string_view signature) {
  std::vector<std::string> out;
  size_t i = signature.find('(');
  // Without an opening bracket the scan starts at 0, so "IZ" reads like "(IZ)".
  i = i == std::string_view::npos ? 0 : i + 1;
  while (i < signature.size() && signature[i] != ')') {
    const size_t start = i;
    while (i < signature.size() && signature[i] == '[') ++i;
    // Leading '[' have been skipped but stay in the piece, since it is cut from `start`. An object
    // type runs to its ';', any other type is one character: "[I" is one parameter.
    if (i < signature.size() && signature[i] == 'L') {
      const size_t end = signature.find(';', i);
      if (end == std::string_view::npos) break;  // a malformed declaration matches nothing more
      i = end;
    }
    ++i;
    out.emplace_back(signature.substr(start, i - start));
  }
  return out;
}

// Primitive types must match exactly, with no widening: an int32_t gives "I" and does not fit a
// declared "J". Objects match by class name, without regard to superclasses other than
// java.lang.Object.
bool Matches(const std::string& declared, const JavaValue& value) {
  const std::string actual = Descriptor(value);
  if (declared == actual) return true;
  if (declared.empty() || declared[0] != 'L') return false;
  // An object parameter takes null, and java.lang.Object takes any object.
  if (std::holds_alternative<std::monostate>(value)) return true;
  // A string argument fits too, since its descriptor also starts with 'L'.
  return declared == "Ljava/lang/Object;" && actual[0] == 'L';
}

bool Matches(const std::string& parameters, const JavaArgs& args) {
  const std::vector<std::string> declared = Parameters(parameters);
  // Equal counts keep the index valid in both lists. "(IZ)" takes an int32_t and a bool in that
  // order, not the reverse.
  if (declared.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (!Matches(declared[i], args[i])) return false;
  return true;
}

std::shared_ptr<const JavaClassDefinition> FindClass(std::string_view name) {
  // Must come before the lock below, because it locks the same mutex, which is not recursive.
  DefineDefaultClasses();
  VmState& s = Vm();
  std::shared_lock lock(s.mutex);
  auto it = s.classes.find(name);
  return it == s.classes.end() ? nullptr : it->second;
}

std::shared_ptr<const JavaClassDefinition> RequireClass(std::string_view name) {
  auto c = FindClass(name);
  if (!c) throw AndroidJavaException("java.lang.ClassNotFoundException", std::string(name));
  return c;
}

// Turns anything a Java-side body throws into a Java exception for the caller.
template <class F>
JavaValue Guarded(F&& body) {
  try {
    return body();
  } catch (const AndroidJavaException&) {
    // Passed on unchanged, so a body can throw a Java exception class of its own choice and the
    // caller sees that name.
    throw;
  } catch (const std::exception& e) {
    throw AndroidJavaException("java.lang.RuntimeException", e.what());
  }
}

}  // namespace

// The C++ type picks the descriptor: 5 as int32_t gives "I", as int64_t "J". A null value, object
// or proxy has no class to name and gives java.lang.Object.
std::string Descriptor(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "Ljava/lang/Object;"; }
    std::string operator()(bool) const { return "Z"; }
    std::string operator()(int32_t) const { return "I"; }
    std::string operator()(int64_t) const { return "J"; }
    std::string operator()(float) const { return "F"; }
    std::string operator()(double) const { return "D"; }
    std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
    std::string operator()(const AndroidJavaObject& o) const {
      return o.IsNull() ? "Ljava/lang/Object;" : "L" + Slashed(o.ClassName()) + ";";
    }
    std::string operator()(const ProxyHandle& p) const {
      return p ? "L" + Slashed(p->JavaInterface()) + ";" : "Ljava/lang/Object;";
    }
  };
  return std::visit(Visitor{}, value);
}

// Arguments alone, without a return type: an int32_t and a string give "(ILjava/lang/String;)".
std::string Signature(const JavaArgs& args) {
  std::string out = "(";
  for (const JavaValue& a : args) out += Descriptor(a);
  return out + ")";
}

namespace detail {

void ThrowCast(const JavaValue& value, std::string_view wanted) {
  throw AndroidJavaException("java.lang.ClassCastException",
                             Descriptor(value) + " cannot be cast to " + std::string(wanted));
}

}  // namespace detail

JavaValue AndroidJavaProxy::Invoke(const std::string& name, const JavaArgs& args) {
  Method method;
  {
    std::lock_guard lock(mutex_);
    // The function is copied and called after the lock is released, so it may call Implement or
    // Implements on its own proxy.
    if (auto it = methods_.find(name); it != methods_.end()) method = it->second;
  }
  // Holds for an unknown name and for one registered with an empty function.
  if (!method)
    throw AndroidJavaException("java.lang.NoSuchMethodError", interface_ + "." + name + Signature(args) + " is not implemented by the proxy");
  return method(args);
}

bool AndroidJavaProxy::Implements(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return methods_.count(std::string(name)) != 0;
}

void AndroidJavaProxy::Implement(std::string name, Method method) {
  std::lock_guard lock(mutex_);
  // One function per name: a second Implement replaces the first, whatever arguments it takes.
  methods_[std::move(name)] = std::move(method);
}

JavaClassDefinition& JavaClassDefinition::AddStaticField(std::string field, StaticField getter) {
  staticFields_[std::move(field)] = std::move(getter);
  return *this;
}

JavaClassDefinition& JavaClassDefinition::AddStaticMethod(std::string method, std::string parameters, StaticMethod body) {
  // Overloads are kept in the order they are added and the first match wins. One taking
  // java.lang.Object added before one taking String would receive the strings.
  staticMethods_[std::move(method)].push_back({std::move(parameters), std::move(body)});
  return *this;
}

JavaClassDefinition& JavaClassDefinition::AddMethod(std::string method, std::string parameters, InstanceMethod body) {
  methods_[std::move(method)].push_back({std::move(parameters), std::move(body)});
  return *this;
}

// Replaces a class of the same name. Calls already running keep the old definition through their
// own pointer.
void JavaVM::DefineClass(JavaClassDefinition definition) {
  auto shared = std::make_shared<const JavaClassDefinition>(std::move(definition));
  std::unique_lock lock(Vm().mutex);
  Vm().classes[shared->Name()] = std::move(shared);
}

void JavaVM::RemoveClass(std::string_view name) {
  std::unique_lock lock(Vm().mutex);
  // An unknown name is ignored. Removing a default class leaves playerDefined set, so it stays
  // away until Reset.
  if (auto it = Vm().classes.find(name); it != Vm().classes.end()) Vm().classes.erase(it);
}

bool JavaVM::HasClass(std::string_view name) { return FindClass(name) != nullptr; }

JavaValue JavaVM::GetStatic(std::string_view className, std::string_view field) {
  auto c = RequireClass(className);
  auto it = c->staticFields_.find(std::string(field));
  if (it == c->staticFields_.end())
    throw AndroidJavaException("java.lang.NoSuchFieldError", "no static field " + std::string(field) + " in " + c->Name());
  // The getter runs on each read, so a field can change its value between reads.
  return Guarded([&] { return it->second(); });
}

JavaValue JavaVM::CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) {
  auto c = RequireClass(className);
  auto it = c->staticMethods_.find(std::string(method));
  if (it != c->staticMethods_.end())
    for (const auto& overload : it->second)
      if (Matches(overload.parameters, args)) return Guarded([&] { return overload.body(args); });
  // Reached when the name is unknown and when no overload fits; the message shows the argument
  // types that were tried.
  throw AndroidJavaException("java.lang.NoSuchMethodError",
                             "no static method " + c->Name() + "." + std::string(method) + Signature(args));
}

JavaValue JavaVM::Call(const AndroidJavaObject& object, std::string_view method, const JavaArgs& args) {
  if (object.IsNull())
    throw AndroidJavaException("java.lang.NullPointerException", "call of " + std::string(method) + " on a null object");
  // The object's class is looked up by name at each call, so redefining a class changes the
  // methods of objects that already exist.
  auto c = RequireClass(object.ClassName());
  auto it = c->methods_.find(std::string(method));
  if (it != c->methods_.end())
    for (const auto& overload : it->second)
      if (Matches(overload.parameters, args)) return Guarded([&] { return overload.body(*object.Instance(), args); });
  throw AndroidJavaException("java.lang.NoSuchMethodError", "no method " + c->Name() + "." + std::string(method) + Signature(args));
}

void JavaVM::Reset() {
  {
    // The block ends the lock before DefineDefaultClasses takes it again. Classes added through
    // DefineClass are dropped here.
    std::unique_lock lock(Vm().mutex);
    Vm().classes.clear();
    Vm().playerDefined = false;
  }
  DefineDefaultClasses();
}

void DefineDefaultClasses() {
  VmState& s = Vm();
  {
    // Every lookup passes here, so the usual case needs just a shared lock.
    std::shared_lock lock(s.mutex);
    if (s.playerDefined) return;
  }
  // One activity for the process, as the engine's player has.
  static const AndroidJavaObject activity(std::make_shared<JavaInstance>(kActivityClass));
  JavaClassDefinition player(kPlayerClass);
  player.AddStaticField("currentActivity", [] { return JavaValue(activity); });
  std::unique_lock lock(s.mutex);
  // Tested again, because another thread may have defined the classes between the two locks.
  if (s.playerDefined) return;
  s.playerDefined = true;
  s.classes[kPlayerClass] = std::make_shared<const JavaClassDefinition>(std::move(player));
  s.classes[kActivityClass] = std::make_shared<const JavaClassDefinition>(JavaClassDefinition(kActivityClass));
  // With the flag set and the lock released, anything Install asks of the VM neither deadlocks nor
  // starts this set-up again.
  lock.unlock();
  NativeAdLibrary::Install();
}

// Throws ClassNotFoundException for an unknown name, so a constructed handle named a class that
// existed at that moment.
AndroidJavaClass::AndroidJavaClass(std::string className) : name_(std::move(className)) { RequireClass(name_); }

void AndroidJavaClass::CheckOpen() const {
  if (disposed_) throw AndroidJavaException("java.lang.IllegalStateException", "the class handle of " + name_ + " was disposed");
}

}  // namespace services::java
