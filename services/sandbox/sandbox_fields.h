// A sandbox section, or an object inside one, described once as a table of fields. The table gives
// the keys the validator knows, the check of each field and the way it is read into the stand-in's
// record, so the three cannot drift apart.
//
//   const sandbox_fields::Fields<KindScript> kKindFields = {
//       sandbox_fields::Bool("fill", &KindScript::fill),
//       sandbox_fields::Number("loadDelay", &KindScript::loadDelay, 0, 3600),
//   };
//   sandbox_fields::Check(kKindFields, object, "kinds.banner", issues);  // in the validator
//   sandbox_fields::Read(kKindFields, object, script);                  // where the section applies
//
// Read sets only the fields present in the object, so the record's own values are the defaults.
// A present field of the wrong type throws nlohmann::json::type_error, as json::value() does; the
// validator has refused such a document before it could be read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/sandbox/sandbox.h"

namespace services::sandbox_fields {

template <class Record>
struct Field {
  std::string key;
  // Checks the field of `object` (found at `path`) when present.
  std::function<void(const nlohmann::json& object, std::string_view path, SandboxIssues& issues)> check;
  // Reads the field's present value into the record.
  std::function<void(const nlohmann::json& value, Record& record)> read;
};

template <class Record>
using Fields = std::vector<Field<Record>>;

template <class Record>
std::vector<std::string> Keys(const Fields<Record>& fields) {
  std::vector<std::string> keys;
  keys.reserve(fields.size());
  for (const Field<Record>& f : fields) keys.push_back(f.key);
  return keys;
}

// The object's shape (an object, unknown keys warned about, `extraKeys` known too) and each field.
// False when it is not an object.
template <class Record>
bool Check(const Fields<Record>& fields, const nlohmann::json& object, std::string_view path, SandboxIssues& issues,
           const std::vector<std::string>& extraKeys = {}) {
  std::vector<std::string> known = Keys(fields);
  known.insert(known.end(), extraKeys.begin(), extraKeys.end());
  if (!sandbox_check::Object(object, path, known, issues)) return false;
  for (const Field<Record>& f : fields) f.check(object, path, issues);
  return true;
}

// Reads the present fields of `object` into `record`; nothing when it is not an object.
template <class Record>
void Read(const Fields<Record>& fields, const nlohmann::json& object, Record& record) {
  if (!object.is_object()) return;
  for (const Field<Record>& f : fields) {
    if (auto it = object.find(f.key); it != object.end()) f.read(*it, record);
  }
}

// --- kinds of field -------------------------------------------------------------------------------

template <class Record, class Value>
std::function<void(const nlohmann::json&, Record&)> Into(Value Record::*member) {
  return [member](const nlohmann::json& value, Record& record) { record.*member = value.get<Value>(); };
}

template <class Record>
Field<Record> Bool(std::string key, bool Record::*member) {
  return {key,
          [key](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            sandbox_check::Bool(o, path, key, issues);
          },
          Into(member)};
}

template <class Record, class Value>
Field<Record> Number(std::string key, Value Record::*member, double min, double max) {
  return {key,
          [key, min, max](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            sandbox_check::Number(o, path, key, min, max, issues);
          },
          Into(member)};
}

template <class Record, class Value>
Field<Record> Integer(std::string key, Value Record::*member, int64_t min, int64_t max) {
  return {key,
          [key, min, max](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            sandbox_check::Integer(o, path, key, min, max, issues);
          },
          Into(member)};
}

template <class Record>
Field<Record> String(std::string key, std::string Record::*member) {
  return {key,
          [key](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            sandbox_check::String(o, path, key, issues);
          },
          Into(member)};
}

// A text that must be one of `choices`; `read` turns it into the record's value.
template <class Record>
Field<Record> OneOf(std::string key, std::vector<std::string> choices,
                    std::function<void(const std::string& choice, Record& record)> read) {
  return {key,
          [key, choices](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            sandbox_check::OneOf(o, path, key, choices, issues);
          },
          [read](const nlohmann::json& value, Record& record) { read(value.get<std::string>(), record); }};
}

// A text or null: null clears the record's value.
template <class Record>
Field<Record> OptionalString(std::string key, std::optional<std::string> Record::*member) {
  return {key,
          [key](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            auto it = o.find(key);
            if (it != o.end() && !it->is_null() && !it->is_string())
              issues.Error(sandbox_check::Join(path, key), "must be a string or null");
          },
          [member](const nlohmann::json& value, Record& record) {
            if (value.is_null()) record.*member = std::nullopt;
            else record.*member = value.get<std::string>();
          }};
}

// A number in [min, max] or null: null clears the record's value.
template <class Record>
Field<Record> OptionalNumber(std::string key, std::optional<double> Record::*member, double min, double max) {
  return {key,
          [key, min, max](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            auto it = o.find(key);
            if (it != o.end() && !it->is_null()) sandbox_check::Number(o, path, key, min, max, issues);
          },
          [member](const nlohmann::json& value, Record& record) {
            if (value.is_null()) record.*member = std::nullopt;
            else record.*member = value.get<double>();
          }};
}

// An object of fields of its own, read into the same record.
template <class Record>
Field<Record> Object(std::string key, Fields<Record> fields) {
  auto shared = std::make_shared<const Fields<Record>>(std::move(fields));
  return {key,
          [key, shared](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            if (auto it = o.find(key); it != o.end()) Check(*shared, *it, sandbox_check::Join(path, key), issues);
          },
          [shared](const nlohmann::json& value, Record& record) { Read(*shared, value, record); }};
}

// An object of fields of its own, read into a member record.
template <class Record, class Member>
Field<Record> Object(std::string key, Member Record::*member, Fields<Member> fields) {
  auto shared = std::make_shared<const Fields<Member>>(std::move(fields));
  return {key,
          [key, shared](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            if (auto it = o.find(key); it != o.end()) Check(*shared, *it, sandbox_check::Join(path, key), issues);
          },
          [member, shared](const nlohmann::json& value, Record& record) { Read(*shared, value, record.*member); }};
}

// Any other field: its own check and reader.
template <class Record>
Field<Record> Custom(std::string key,
                     std::function<void(const nlohmann::json& value, std::string_view path, SandboxIssues& issues)> check,
                     std::function<void(const nlohmann::json& value, Record& record)> read) {
  return {key,
          [key, check](const nlohmann::json& o, std::string_view path, SandboxIssues& issues) {
            if (auto it = o.find(key); it != o.end()) check(*it, sandbox_check::Join(path, key), issues);
          },
          std::move(read)};
}

}  // namespace services::sandbox_fields
