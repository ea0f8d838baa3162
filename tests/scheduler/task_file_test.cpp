/*
 * Checks the task file format from both sides: records are encoded and compared with bytes built
 * by hand, then decoded and compared field by field. Two layouts are covered, 122 bytes with
 * floating-point numbers and 100 bytes with whole numbers, and the release text of the project
 * selects between them. The reader tests join such records into whole files, with and without an
 * end record, and check where reading stops. The last test covers the number of tasks that fit in
 * free memory.
 */
#include "common/task_file.h"

#include <gtest/gtest.h>

#include <string>

#include "common/mbf.h"

namespace kv6 {
namespace {

// Low byte first. Masking keeps the low 16 bits, so negative numbers come out in two's complement:
// -1 gives FF FF.
std::string le16(int v) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(v & 0xFF);
  s[1] = static_cast<char>((v >> 8) & 0xFF);
  return s;
}
std::string bytesOf(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}
// Fills with blanks up to the width, and would cut a longer text, so a field built with it cannot
// shift those after it.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The values are picked to show mistakes in the layout: 258 is 0x0102, so swapped bytes would be
// seen, and the offset is negative. Slot 0 of the codes is a placeholder, as dependencies, codes
// and quantities count from 1.
TaskRecord sampleRecord() {
  TaskRecord r;
  r.taskNumber = 258;
  r.description = "Dig foundations";
  r.duration = 1.0f;
  r.startDate = 1033;
  r.offset = -2;
  r.cost = 100.0f;
  r.dependencies[1] = 3;
  r.dependencies[2] = 7;
  r.resourceCodes = {"", "ENG ", "    ", "    ", "    ", "    "};
  r.resourceQuantities[1] = 0.5f;
  r.finishPeriod = 0;
  r.reference = "R1";
  r.floatCode = 9997;
  r.earlyStart = 1.0f;
  r.percentDone = 50;
  return r;
}

// The number in front of each remark is the byte offset of the field. Programs that share the file
// rely on these positions, so a field cannot be moved or resized without making existing files
// unreadable.
TEST(TaskRecordLayout, ReleaseTwoRecordByteForByte) {
  std::string expected;
  expected += bytesOf({0x02, 0x01});                       // 0 task number 258
  expected += padded("Dig foundations", 30);               // 2 description
  // Microsoft Binary Format keeps the exponent in the last byte, with 0x81 for 1.0, and leaves out
  // the leading 1 of the mantissa. So 100.0, or 0.78125 * 2^7, becomes 00 00 48 87 below, and zero
  // is four zero bytes.
  expected += bytesOf({0, 0, 0, 0x81});                    // 32 duration 1.0
  expected += le16(1033);                                  // 36 start date code
  expected += bytesOf({0xFE, 0xFF});                       // 38 offset -2
  expected += bytesOf({0, 0, 0x48, 0x87});                 // 40 cost 100.0
  expected += le16(3) + le16(7) + std::string(16, '\0');  // 44 dependencies
  expected += "ENG " + std::string(16, ' ');               // 64 resource codes
  expected += bytesOf({0, 0, 0, 0x80}) + std::string(16, '\0');  // 84 quantities (0.5)
  expected += std::string(4, '\0');                        // 104 finish period 0
  expected += padded("R1", 6);                             // 108 reference
  expected += bytesOf({0x0D, 0x27});                       // 114 float code 9997
  expected += bytesOf({0, 0, 0, 0x81});                    // 116 early start 1.0
  expected += bytesOf({50, 0});                            // 120 percent complete
  ASSERT_EQ(expected.size(), 122u);
  EXPECT_EQ(encodeTaskRecord(sampleRecord()), expected);
}

// The fractions are sums of powers of two, so they survive the change of number format exactly and
// can be compared with plain equality. The last dependency and the last quantity are set to catch
// a loop that stops one slot short.
TEST(TaskRecordLayout, ReleaseTwoRoundTrip) {
  TaskRecord r = sampleRecord();
  r.finishPeriod = 12.5f;
  r.duration = 2.25f;
  r.resourceQuantities[5] = -3.75f;
  r.dependencies[10] = 250;
  const TaskRecord back = decodeTaskRecord(encodeTaskRecord(r), false);
  EXPECT_EQ(back.taskNumber, r.taskNumber);
  EXPECT_EQ(back.description, r.description);
  EXPECT_EQ(back.duration, r.duration);
  EXPECT_EQ(back.startDate, r.startDate);
  EXPECT_EQ(back.offset, r.offset);
  EXPECT_EQ(back.cost, r.cost);
  EXPECT_EQ(back.dependencies, r.dependencies);
  EXPECT_EQ(back.resourceCodes, r.resourceCodes);
  EXPECT_EQ(back.resourceQuantities, r.resourceQuantities);
  EXPECT_EQ(back.finishPeriod, r.finishPeriod);
  EXPECT_EQ(back.reference, r.reference);
  EXPECT_EQ(back.floatCode, r.floatCode);
  EXPECT_EQ(back.earlyStart, r.earlyStart);
  EXPECT_EQ(back.percentDone, r.percentDone);
}

// Duration, cost, quantities and finish period are 16-bit integers here and become floats when
// decoded. Progress, float code and early start have no place in this layout and must come back as
// 0.
TEST(TaskRecordLayout, ReleaseOneRecordDecodesWholeNumbers) {
  std::string rec;
  rec += le16(5);                                   // 0 task number
  rec += padded("Old task", 30);                    // 2 description
  rec += le16(3);                                   // 32 duration
  rec += le16(1033);                                // 34 start date
  rec += le16(-1);                                  // 36 offset
  rec += le16(250);                                 // 38 cost
  rec += le16(1) + le16(2) + std::string(16, '\0'); // 40 dependencies
  rec += "ENG MACH" + std::string(12, ' ');         // 60 resource codes
  rec += le16(2) + le16(4) + std::string(6, '\0');  // 80 quantities
  rec += le16(9);                                   // 90 finish period
  rec += "AB12";                                    // 92 reference, 4 characters
  rec += bytesOf({0xAA, 0xBB, 0xCC, 0xDD});         // 96 not used
  ASSERT_EQ(rec.size(), 100u);
  const TaskRecord r = decodeTaskRecord(rec, true);
  EXPECT_EQ(r.taskNumber, 5);
  EXPECT_EQ(r.description, "Old task");
  EXPECT_EQ(r.duration, 3.0f);
  EXPECT_EQ(r.startDate, 1033);
  EXPECT_EQ(r.offset, -1);
  EXPECT_EQ(r.cost, 250.0f);
  EXPECT_EQ(r.dependencies[1], 1);
  EXPECT_EQ(r.dependencies[2], 2);
  EXPECT_EQ(r.dependencies[3], 0);
  EXPECT_EQ(r.resourceCodes[1], "ENG ");
  EXPECT_EQ(r.resourceCodes[2], "MACH");
  EXPECT_EQ(r.resourceQuantities[1], 2.0f);
  EXPECT_EQ(r.resourceQuantities[2], 4.0f);
  EXPECT_EQ(r.finishPeriod, 9.0f);
  EXPECT_EQ(r.reference, "AB12");
  EXPECT_EQ(r.percentDone, 0);
  EXPECT_EQ(r.floatCode, 0);
  EXPECT_EQ(r.earlyStart, 0.0f);
  // Only 96 bytes are compared because the last four are not used: the decoder drops them, so the
  // encoder cannot give them back.
  EXPECT_EQ(encodeOldTaskRecord(r).substr(0, 96), rec.substr(0, 96));
}

// A zero in the first byte makes the whole field empty, whatever follows it. Once that byte is Q,
// the X behind it counts again and the trailing blanks are dropped.
TEST(TaskRecordLayout, ReferenceStartingWithCodeZeroIsEmpty) {
  for (bool old : {false, true}) {
    TaskRecord r = sampleRecord();
    std::string rec = old ? encodeOldTaskRecord(r) : encodeTaskRecord(r);
    const std::size_t at = old ? 92 : 108;
    rec[at] = '\0';
    rec[at + 1] = 'X';
    EXPECT_EQ(decodeTaskRecord(rec, old).reference, "") << old;
    rec[at] = 'Q';
    EXPECT_EQ(decodeTaskRecord(rec, old).reference, "QX") << old;
  }
}

// The end record is a full copy of the last task in which only the description, 30 bytes from
// offset 2, gives way to the marker. It therefore still carries a task number, or 0 when there is
// no last task.
TEST(TaskRecordLayout, EndRecordIsTheLastTaskWithTheMarker) {
  const TaskRecord last = sampleRecord();
  const std::string end = encodeEndRecord(&last);
  std::string expected = encodeTaskRecord(last);
  expected.replace(2, 30, padded("KV6-EOF", 30));
  EXPECT_EQ(end, expected);
  EXPECT_TRUE(decodeTaskRecord(end, false).isEndRecord());

  const std::string empty = encodeEndRecord(nullptr);
  ASSERT_EQ(empty.size(), 122u);
  EXPECT_EQ(empty.substr(0, 32), std::string(2, '\0') + padded("KV6-EOF", 30));
  EXPECT_EQ(decodeTaskRecord(empty, false).taskNumber, 0);
}

// The comparison is exact: only "2.0" selects 122 bytes. Anything else, even "2.00" or a leading
// blank, selects the 100-byte layout.
TEST(TaskRecordLayout, ReleaseItemSelectsTheRecordLength) {
  struct Case {
    const char* version;
    int length;
  };
  for (Case c : {Case{"2.0", 122}, Case{"1.0", 100}, Case{"", 100}, Case{"2.00", 100},
                 Case{" 2.0", 100}}) {
    EXPECT_EQ(taskRecordLength(c.version), c.length) << c.version;
  }
  EXPECT_EQ(taskFileName("B:PLANT.KVP"), "B:PLANT.KVT");
  EXPECT_EQ(taskFileName("A:X.KVP"), "A:X.KVT");
  EXPECT_EQ(taskFileName(""), "");
}

// Passing "KV6-EOF" as the description turns the result into an end record with the given number.
std::string recordWith(int number, std::string description = "") {
  TaskRecord r;
  r.taskNumber = static_cast<int16_t>(number);
  r.description = description.empty() ? "Task " + std::to_string(number) : description;
  return encodeTaskRecord(r);
}

TEST(TaskRecordReader, StopsAtTheEndRecordTheEndOfTheBytesOrACutRecord) {
  struct Case {
    const char* name;
    std::string bytes;
    int records;
    bool endFound;
    bool cutShort;
    int highest;
  };
  // The highest number is in the middle, so a reader that merely kept the last number would report
  // 2 instead of 4.
  const std::string three = recordWith(1) + recordWith(4) + recordWith(2);
  const Case cases[] = {
      {"three tasks and the end record", three + recordWith(4, "KV6-EOF"), 3, true, false, 4},
      {"records after the end record are ignored",
       three + recordWith(9, "KV6-EOF") + recordWith(17) + recordWith(30), 3, true, false, 9},
      {"no end record", three, 3, false, false, 4},
      {"cut inside the fourth record", three + recordWith(5).substr(0, 50), 3, false, true, 4},
      {"cut inside the end record", three + recordWith(4, "KV6-EOF").substr(0, 121), 3, false,
       true, 4},
      {"empty file", "", 0, false, false, 0},
      {"only an end record", recordWith(7, "KV6-EOF"), 0, true, false, 7},
      {"fewer bytes than one record", std::string(10, 'x'), 0, false, true, 0},
      {"numbers outside 1..250 do not count as highest",
       recordWith(300) + recordWith(-2) + recordWith(3), 3, false, false, 3},
  };
  // The end record is not returned as a task, yet its number counts towards the highest: 9 in the
  // second case. Numbers outside 1 to 250 are the reverse: their records are returned but do not
  // raise the highest. A marker record one byte short counts as cut and not as an end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskRecordReader reader(c.bytes, false);
    TaskRecord r;
    int n = 0;
    while (reader.next(r)) ++n;
    EXPECT_FALSE(reader.next(r));  // stays at its end
    EXPECT_EQ(n, c.records);
    EXPECT_EQ(reader.endRecordFound(), c.endFound);
    EXPECT_EQ(reader.cutShort(), c.cutShort);
    EXPECT_EQ(reader.highestNumber(), c.highest);
  }
}

// Read in 122-byte steps, the second record would start 22 bytes too late, so finding "Second" and
// the end record proves the step of 100.
TEST(TaskRecordReader, ReadsTheOldLayoutInHundredByteSteps) {
  TaskRecord a;
  a.taskNumber = 1;
  a.description = "First";
  TaskRecord b = a;
  b.taskNumber = 2;
  b.description = "Second";
  TaskRecord end = b;
  end.description = "KV6-EOF";
  const std::string bytes = encodeOldTaskRecord(a) + encodeOldTaskRecord(b) + encodeOldTaskRecord(end);
  TaskRecordReader reader(bytes, true);
  TaskRecord r;
  ASSERT_TRUE(reader.next(r));
  EXPECT_EQ(r.description, "First");
  ASSERT_TRUE(reader.next(r));
  EXPECT_EQ(r.description, "Second");
  EXPECT_FALSE(reader.next(r));
  EXPECT_TRUE(reader.endRecordFound());
}

// The capacity is (free - 2000) / 50, rounded to the nearest whole number and held between 0 and
// 250. With 24 bytes over ten tasks it is 10.48 and gives 10; with 26 it is 10.52 and gives 11.
TEST(TaskCapacity, FromFreeMemory) {
  struct Case {
    long freeBytes;
    int capacity;
  };
  const Case cases[] = {
      {1L << 20, 250}, {2000 + 50 * 250, 250}, {2000 + 50 * 251, 250}, {2000 + 50 * 10, 10},
      {2000 + 50 * 10 + 24, 10}, {2000 + 50 * 10 + 26, 11}, {2000, 0}, {1000, 0}, {0, 0},
      {-5000, 0},
  };
  for (Case c : cases) EXPECT_EQ(capacity(c.freeBytes), c.capacity) << c.freeBytes;
}

}  // namespace
}  // namespace kv6
