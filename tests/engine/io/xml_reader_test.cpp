/*
 * Checks that XML text is read into C++ records by element name, and that bad text gives a failed
 * result saying what was wrong. Each record describes itself in XmlFields, a template that hands
 * element names and the matching members to a visitor v. The audio records do this with free
 * functions, Settings and Inner with member templates. Tables of text then go through
 * XmlReader::Read, and the expected errors are fragments to be found in the message.
 */
#include "engine/io/xml_reader.h"

#include <gtest/gtest.h>

namespace {

// The audio index's records, described field by field for the reader (free functions, found by
// argument-dependent lookup).
struct AudioFile {
  std::string fileName;
  std::string fullPath;
};
template <class V>
void XmlFields(V& v, AudioFile& r) {
  // The strings are the XML element names. Renaming a member leaves the format alone, while
  // changing a string changes which element is read.
  v("fileName", r.fileName);
  v("fullPath", r.fullPath);
}

struct AudioSerialization {
  std::vector<AudioFile> files;
};
template <class V>
void XmlFields(V& v, AudioSerialization& r) {
  // The third argument names the item element: children of files with another name are passed
  // over, as the row with an Other item shows.
  v.List("files", r.files, "AudioFile");
}

// A record with scalar fields and a nested record, described by a member template.
struct Inner {
  double weight = 1.0;
  template <class V>
  void XmlFields(V& v) {
    v("weight", weight);
  }
};
struct Settings {
  int count = 1;
  float volume = 0.5f;
  bool on = false;
  uint8_t small = 0;
  std::vector<std::string> tags;
  Inner inner;
  template <class V>
  void XmlFields(V& v) {
    v("count", count);
    v("volume", volume);
    v("on", on);
    v("small", small);
    // Given without List, a list of strings takes its items from elements named string.
    v("tags", tags);
    v("inner", inner);
  }
};

}  // namespace

namespace engine {
namespace {

TEST(XmlReaderTest, ReadsTheAudioIndex) {
  const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<AudioSerialization xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <files>
    <AudioFile>
      <fileName>TouchingButton</fileName>
      <fullPath>Sounds/Ui/</fullPath>
    </AudioFile>
    <AudioFile>
      <fullPath>Music/</fullPath>
      <fileName>Home</fileName>
    </AudioFile>
  </files>
</AudioSerialization>)";
  // The second argument is the root name the text must have; a text with another root is refused
  // even if it is well formed.
  const ReadResult<AudioSerialization> r = XmlReader::Read<AudioSerialization>(text, "AudioSerialization");
  ASSERT_TRUE(r) << r.Error();
  ASSERT_EQ(r.Value().files.size(), 2u);
  EXPECT_EQ(r.Value().files[0].fileName, "TouchingButton");
  EXPECT_EQ(r.Value().files[0].fullPath, "Sounds/Ui/");
  EXPECT_EQ(r.Value().files[1].fileName, "Home");  // element order inside an item does not matter
  EXPECT_EQ(r.Value().files[1].fullPath, "Music/");
}

struct IndexCase {
  const char* label;
  std::string text;
  bool ok;
  std::vector<std::string> names;  // fileName of each entry, on success
  const char* message;             // part of the error, on failure
};

TEST(XmlReaderTest, AudioIndexOnMissingUnknownAndMalformedInput) {
  const IndexCase cases[] = {
      {"missing member keeps its default",
       "<AudioSerialization><files><AudioFile><fileName>a</fileName></AudioFile></files></AudioSerialization>",
       true, {"a"}, ""},
      {"unknown elements and items of another name are ignored",
       "<AudioSerialization><version>2</version><files><Other><fileName>no</fileName></Other>"
       "<AudioFile><fileName>b</fileName><volume>3</volume></AudioFile><!-- c --></files></AudioSerialization>",
       true, {"b"}, ""},
      {"empty list", "<AudioSerialization><files /></AudioSerialization>", true, {}, ""},
      {"no list at all", "<AudioSerialization/>", true, {}, ""},
      {"entities and CDATA",
       "<AudioSerialization><files><AudioFile><fileName>a&amp;<![CDATA[<b>]]></fileName></AudioFile></files>"
       "</AudioSerialization>",
       true, {"a&<b>"}, ""},
      {"unclosed element", "<AudioSerialization>\n  <files>\n    <AudioFile>\n</AudioSerialization>", false, {},
       "line 4"},
      {"another root", "<Other><files/></Other>", false, {}, "expected <AudioSerialization>"},
      {"empty text", "", false, {}, "malformed XML"},
      {"not XML", "{\"files\": []}", false, {}, "malformed XML"},
      {"truncated", "<AudioSerialization><files><AudioFile><fileName>a</fil", false, {}, "malformed XML"},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = XmlReader::Read<AudioSerialization>(c.text, "AudioSerialization");
    ASSERT_EQ(r.Ok(), c.ok) << r.Error();
    if (c.ok) {
      std::vector<std::string> names;
      for (const AudioFile& f : r.Value().files) names.push_back(f.fileName);
      EXPECT_EQ(names, c.names);
    } else {
      EXPECT_NE(r.Error().find(c.message), std::string::npos) << r.Error();
    }
  }
}

struct ValueCase {
  const char* label;
  const char* body;  // the inside of <Settings>
  bool ok;
  const char* message;
};

TEST(XmlReaderTest, ScalarValuesParseStrictlyAndNameTheirPlace) {
  const ValueCase cases[] = {
      {"spaces around numbers", "<count> 7 </count><volume>1e3</volume><on>true</on>", true, ""},
      {"serializer infinities", "<volume>-INF</volume><inner><weight>NaN</weight></inner>", true, ""},
      {"not an integer", "\n<count>abc</count>", false, "line 2, column 1 (/Settings/count)"},
      {"integer out of range", "<count>99999999999</count>", false, "not an integer in range"},
      {"small integer out of range", "<small>256</small>", false, "/Settings/small"},
      {"empty number", "<count/>", false, "not an integer"},
      {"number with junk", "<volume>0.5f</volume>", false, "not a number"},
      {"bool", "<on>yes</on>", false, "not a bool"},
      {"nested record", "<inner><weight>heavy</weight></inner>", false, "/Settings/inner/weight"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = XmlReader::Read<Settings>(std::string("<Settings>") + c.body + "</Settings>", "Settings");
    ASSERT_EQ(r.Ok(), c.ok) << r.Error();
    if (!c.ok) {
      EXPECT_NE(r.Error().find(c.message), std::string::npos) << r.Error();
    }
  }
  // The loop above checks only that good text is accepted; this read checks stored values. Spaces
  // are dropped around the number but kept in a string, so the item holding one space survives.
  const auto r = XmlReader::Read<Settings>(
      "<Settings><count> 7 </count><tags><string>a</string><string> </string></tags></Settings>");
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r.Value().count, 7);
  EXPECT_EQ(r.Value().volume, 0.5f);  // missing: default kept
  EXPECT_EQ(r.Value().tags, (std::vector<std::string>{"a", " "}));
}

TEST(XmlReaderTest, DeepNestingDoesNotCrash) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // Nothing closes the 100,000 elements yet, so this read must fail. The next loop adds the
  // closing tags to the same string, and the second read succeeds because Settings has no field
  // named a and unknown elements are skipped.
  EXPECT_FALSE(XmlReader::Read<Settings>("<Settings>" + deep + "</Settings>"));
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  EXPECT_TRUE(XmlReader::Read<Settings>("<Settings>" + deep + "</Settings>"));
}

}  // namespace
}  // namespace engine
