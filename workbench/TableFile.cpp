/*
 * Turns the bytes of a table file into UTF-8 text. Bytes that begin with gzip's two magic bytes
 * are unpacked first, whatever the file is named; all other bytes go straight on. gunzipped
 * inflates gzip members one after another into a single growing buffer, and any stream that does
 * not end cleanly becomes a LadError worded by brokenGzip. tableText then hands the bytes to
 * decodedText, and readTableFile is tableText applied to a file's bytes.
 */
#include "TableFile.h"

#include <zlib.h>

#include <limits>

#include "LadError.h"
#include "LineFile.h"
#include "TextFile.h"

namespace {

// What zlib says of a broken stream, in words a user can act on.
std::string brokenGzip(const std::string& source, int status, const z_stream& stream) {
  std::string why;
  // Both statuses mean inflate wanted more input than there was, because the inflating loop only
  // gives up without Z_STREAM_END once no input is left.
  if (status == Z_BUF_ERROR || status == Z_OK) {
    why = "it ends before its compressed data does (the file is cut short)";
  } else if (status == Z_MEM_ERROR) {
    why = "there is not enough memory to unpack it";
  } else {
    why = std::string("its compressed data is corrupt (") +
          (stream.msg != nullptr ? stream.msg : "unreadable") + ")";
  }
  return source + " is not a readable gzip file: " + why +
         "; give the table uncompressed, or as a whole .gz file made by gzip";
}

}  // namespace

// Only the two magic bytes are checked, so fewer than two bytes is never gzip, and a plain text
// file cannot begin with 0x1F.
bool isGzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::string gunzipped(const std::string& bytes, const std::string& source) {
  std::string out;
  // A table packs to about a fifth of its size; the output grows by doubling past that.
  out.resize(std::max<std::size_t>(bytes.size() * 4, 1 << 16));
  std::size_t produced = 0;
  std::size_t consumed = 0;
  // One member after another, as gzip writes a file it was given in pieces.
  while (consumed < bytes.size()) {
    // For the first member this repeats tableText's check. For later members it turns anything
    // after a complete member into an error rather than ignoring it.
    if (!isGzip(bytes.substr(consumed, 2))) {
      throw LadError(source +
                     " is not a readable gzip file: bytes that are no gzip data follow "
                     "its compressed data at byte " +
                     std::to_string(consumed) +
                     "; give the table uncompressed, or as a whole .gz file made by gzip");
    }
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer rather than a bare zlib
    // stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
      throw LadError(source + " cannot be unpacked: the gzip reader did not start");
    }
    stream.next_in =
        reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + consumed));  // read only
    const std::size_t left = bytes.size() - consumed;
    // avail_in and avail_out are uInt, so input and room are handed over in pieces no larger than
    // its maximum.
    constexpr std::size_t kMost = std::numeric_limits<uInt>::max();
    stream.avail_in = static_cast<uInt>(std::min(left, kMost));
    int status = Z_OK;
    while (true) {
      // A full buffer doubles, and resize keeps the bytes already produced. The output pointer is
      // taken again afterwards because the resize may move the data.
      if (produced == out.size()) out.resize(out.size() * 2);
      stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      const std::size_t room = std::min(out.size() - produced, kMost);
      stream.avail_out = static_cast<uInt>(room);
      status = inflate(&stream, Z_NO_FLUSH);
      // This counts only the bytes this call wrote, measured as room left before the call minus
      // room left after it.
      produced += room - stream.avail_out;
      if (status == Z_STREAM_END) break;
      // Input given in pieces of at most 4 GB: hand on the next one.
      const std::size_t used = static_cast<std::size_t>(
          reinterpret_cast<const char*>(stream.next_in) - (bytes.data() + consumed));
      if (stream.avail_in == 0 && used < left) {
        stream.avail_in = static_cast<uInt>(std::min(left - used, kMost));
        continue;
      }
      // Z_BUF_ERROR with the output full only means there was no room, so the loop grows the
      // buffer. Any other error ends this member.
      if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_out == 0)) break;
      if (stream.avail_in == 0 && stream.avail_out != 0) break;  // out of input mid-stream
    }
    // next_in now points just past this member's trailer, which is where the next member's magic
    // bytes must begin.
    const std::size_t used = static_cast<std::size_t>(
        reinterpret_cast<const char*>(stream.next_in) - (bytes.data() + consumed));
    // The copy keeps the stream's message for brokenGzip, because inflateEnd releases the stream's
    // state.
    const z_stream ended = stream;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw LadError(brokenGzip(source, status, ended));
    consumed += used;
  }
  // Drops the unused room left over from doubling.
  out.resize(produced);
  return out;
}

std::string tableText(std::string bytes, const std::string& source) {
  if (isGzip(bytes)) bytes = gunzipped(bytes, source);
  return decodedText(std::move(bytes));
}

std::string readTableFile(const std::string& filename) {
  return tableText(readFileBytes(filename), filename);
}
