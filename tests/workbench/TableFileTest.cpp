/*
 * Tests that table bytes in gzip form, one member or several joined, are unpacked into their text
 * while plain text is returned unchanged, and that broken gzip input is refused with a message
 * naming the file and the fault. A zlib helper builds the packed input, so each case compares the
 * bytes gzip would write with the text expected back. Refusals go through tableText directly; a
 * last test reads files on disk through readTableFile.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "LadError.h"
#include "TableFile.h"
#include "TempDir.h"

namespace {

// The text packed as one gzip member, as gzip writes it.
std::string gzipped(const std::string& text) {
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of a zlib wrapper.
  z_stream stream{};
  EXPECT_EQ(
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  // deflateBound plus some slack gives room for the whole output, so one Z_FINISH call must reach
  // Z_STREAM_END.
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Returns the refusal text, or "no refusal" when tableText takes the bytes; the name given must
// appear in the message.
std::string refusal(const std::string& bytes) {
  try {
    tableText(bytes, "t.csv.gz");
  } catch (const LadError& e) {
    return e.what();
  }
  return "no refusal";
}

const std::string kTable = "Class,a,b\r\n1,0.5,2\r\n0,1.5,3\r\n";

TEST(TableFile, UnpacksWhatGzipWritesAndLeavesPlainTextAlone) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Large enough that the output outgrows its first guess several times.
  std::string wide = "Class";
  // About two million characters of very repetitive text, which pack to a small fraction of their
  // size.
  for (int k = 0; k < 200000; ++k) wide += ",a" + std::to_string(k);
  const std::vector<Case> cases = {
      {"plain", kTable, kTable},
      {"one member", gzipped(kTable), kTable},
      {"two members, as gzip appends", gzipped("Class,a\r\n") + gzipped("1,2\r\n"),
       "Class,a\r\n1,2\r\n"},
      {"byte-order mark inside", gzipped("\xEF\xBB\xBF" + kTable), kTable},
      {"empty text", gzipped(""), ""},
      {"packs far smaller than it is", gzipped(wide), wide},
  };
  // Each case is named "t", with no ".gz", so gzip input is found by its bytes, not by the file
  // name.
  for (const Case& c : cases) EXPECT_EQ(tableText(c.bytes, "t"), c.text) << c.name;
}

TEST(TableFile, RefusesBrokenGzipSayingWhatIsWrong) {
  const std::string packed = gzipped(kTable + kTable + kTable);
  std::string flipped = packed;
  // The gzip header is ten bytes, so byte 12 falls inside the compressed data.
  flipped[12] = static_cast<char>(flipped[12] ^ 0x55);
  std::string badCheck = packed;
  // The trailer is a CRC-32 followed by a four-byte size; size minus 6 is the third byte of the
  // CRC, so the data unpack but fail the check.
  badCheck[packed.size() - 6] = static_cast<char>(badCheck[packed.size() - 6] ^ 1);
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"cut short", packed.substr(0, packed.size() / 2), "cut short"},
      {"only the header", packed.substr(0, 10), "cut short"},
      {"data corrupt", flipped, "corrupt"},
      {"check sum wrong", badCheck, "corrupt"},
      {"trailing text", packed + "Class,a\r\n", "no gzip data follow"},
  };
  // Each message must name the file and give the reason that fits its case.
  for (const Case& c : cases) {
    const std::string message = refusal(c.bytes);
    EXPECT_NE(message.find("t.csv.gz is not a readable gzip file"), std::string::npos)
        << c.name << ": " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
  }
}

class TableFileOnDisk : public TempDirTest {};

TEST_F(TableFileOnDisk, ReadsAPackedFileWhateverItsName) {
  write(path("t.csv.gz"), gzipped(kTable));
  // Packed bytes under a plain ".csv" name are still unpacked.
  write(path("t.csv"), gzipped(kTable));  // packed, but not named so
  EXPECT_EQ(readTableFile(path("t.csv.gz")), kTable);
  EXPECT_EQ(readTableFile(path("t.csv")), kTable);
  // A missing file is refused with an exception, not read as empty.
  EXPECT_THROW(readTableFile(path("missing.csv.gz")), std::exception);
}

}  // namespace
