// Counted strings in model files and memory streams, and the text-file helpers.
#include "foundation/counted_str.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/struct_string.h"
#include "kelvo/automation.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct TempFile {
  std::string path;
  int fd = -1;
  TempFile() {
    char name[] = "/tmp/kelvo_cstr_XXXXXX";
    fd = mkstemp(name);
    path = name;
  }
  ~TempFile() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  void rewind() { lseek(fd, 0, SEEK_SET); }
  Bytes bytes() {
    rewind();
    Bytes out;
    uint8_t b[65536];
    ssize_t r;
    while ((r = read(fd, b, sizeof b)) > 0) out.insert(out.end(), b, b + r);
    rewind();
    return out;
  }
  void truncate_to(size_t n) { EXPECT_EQ(ftruncate(fd, static_cast<off_t>(n)), 0); }
};

TEST(CountedStr, NullAndEmptyWriteALengthOfZeroAndReadBackAsNull) {
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    TempFile f;
    EXPECT_EQ(kvoFileWriteCountedStr(f.fd, text), 1);
    EXPECT_EQ(f.bytes(), (Bytes{0, 0}));
    EXPECT_EQ(kvoFileReadCountedStr(f.fd), nullptr);

    KvoMemStream* ms = kvoMemStreamNew();
    kvoMemStreamWriteStr(ms, text);
    EXPECT_EQ(Bytes(ms->block, ms->block + ms->size), (Bytes{0, 0, 0, 0}));
    kvoMemStreamRewind(ms);
    EXPECT_EQ(kvoMemStreamReadStr(ms), nullptr);
    kvoMemStreamFree(ms);
  }
  EXPECT_TRUE(ui::shown_messages().empty());
}

TEST(CountedStr, TextOf32768BytesIsStoredAs32767) {
  std::string text(32768, 'k');
  TempFile f;
  kvoFileWriteCountedStr(f.fd, text.c_str());
  Bytes bytes = f.bytes();
  ASSERT_EQ(bytes.size(), 2u + 32767u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0x7F);
  hstring back = kvoFileReadCountedStr(f.fd);
  EXPECT_EQ(std::string(back), std::string(32767, 'k'));
  mem_free(back);

  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWriteStr(ms, text.c_str());
  EXPECT_EQ(ms->size, 4u + 32767u);
  EXPECT_EQ(Bytes(ms->block, ms->block + 4), (Bytes{0xFF, 0x7F, 0, 0}));  // 32-bit length
  kvoMemStreamRewind(ms);
  back = kvoMemStreamReadStr(ms);
  EXPECT_EQ(std::string(back).size(), 32767u);
  mem_free(back);
  kvoMemStreamFree(ms);
}

TEST(CountedStr, BufferFormsAreNotCappedButMustFitTheCallersBuffer) {
  std::string text(40000, 'b');
  TempFile f;
  EXPECT_EQ(kvoFileWriteCountedBuf(f.fd, text.c_str()), 1);
  f.rewind();
  std::vector<char> small(100);
  EXPECT_EQ(kvoFileReadCountedBuf(f.fd, small.data(), small.size()), 0);
  EXPECT_EQ(small[0], '\0');
  f.rewind();
  std::vector<char> big(40001);
  EXPECT_EQ(kvoFileReadCountedBuf(f.fd, big.data(), big.size()), 1);
  EXPECT_EQ(std::string(big.data()), text);
  std::string too_long(70000, 'x');
  EXPECT_EQ(kvoFileWriteCountedBuf(f.fd, too_long.c_str()), 0);  // its length cannot be stored

  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWriteBuf(ms, text.c_str());
  kvoMemStreamRewind(ms);
  EXPECT_EQ(kvoMemStreamReadBuf(ms, big.data(), big.size()), 1);
  EXPECT_EQ(std::string(big.data()), text);
  kvoMemStreamFree(ms);
}

TEST(CountedStr, ShortLengthReadShowsTheTruncatedFileMessage) {
  TempFile f;
  EXPECT_EQ(write(f.fd, "\x05", 1), 1);
  f.rewind();
  EXPECT_EQ(kvoFileReadCountedStr(f.fd), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.rfind("* Unexpected END OF FILE reached. *\n Truncated KV1 file!\n File "
                                "offset = 1\n Last System Error = ",
                                0),
            0u)
      << shown[0].text;
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].owner, nullptr);
}

TEST(CountedStr, LengthPastTheEndOfTheFileAllocatesNothing) {
  TempFile f;
  kvoFileWriteCountedStr(f.fd, "hello");
  f.truncate_to(4);
  f.rewind();
  hstring h;
  EXPECT_FALSE(file_read_counted(f.fd, &h));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(ui::shown_messages().size(), 1u);
}

TEST(MemStream, BlockHoldsExactlyWhatWasWritten) {
  KvoMemStream* ms = kvoMemStreamNew();
  EXPECT_EQ(ms->cursor, 0);
  EXPECT_EQ(ms->size, 4u);
  const char ten[] = "0123456789";
  EXPECT_EQ(kvoMemStreamWrite(ms, ten, 10), 1);
  EXPECT_EQ(ms->cursor, 10);
  EXPECT_EQ(ms->size, 10u);
  char* text = kvoMemStreamToText(ms);
  EXPECT_EQ(std::string(text).size(), 20u);
  EXPECT_EQ(std::string(text), "33323130373635343938");
  FreeStructString(text);
  kvoMemStreamRewind(ms);
  char back[10];
  EXPECT_EQ(kvoMemStreamRead(ms, back, 4), 1);
  EXPECT_EQ(std::string(back, 4), "0123");
  EXPECT_EQ(kvoMemStreamRead(ms, back, 7), 0);  // only 6 left: nothing read
  EXPECT_EQ(ms->cursor, 4);
  EXPECT_EQ(kvoMemStreamRead(ms, back, 6), 1);
  EXPECT_EQ(std::string(back, 6), "456789");
  kvoMemStreamFree(ms);
}

TEST(MemStream, WritingAfterRewindOverwritesAndCuts) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, "abcdef", 6);
  kvoMemStreamRewind(ms);
  kvoMemStreamWrite(ms, "XY", 2);
  EXPECT_EQ(ms->size, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ms->block), 2), "XY");
  kvoMemStreamReset(ms);
  EXPECT_EQ(ms->cursor, 0);
  EXPECT_EQ(ms->size, 4u);
  kvoMemStreamFree(ms);
}

TEST(MemStream, TextFormRoundTrips) {
  KvoMemStream* ms = kvoMemStreamNew();
  const unsigned char record[] = {1, 2, 3, 4, 5, 0xAB, 0xCD};
  kvoMemStreamWrite(ms, record, sizeof record);
  char* text = kvoMemStreamToText(ms);
  KvoMemStream* back = kvoMemStreamFromText(text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->cursor, 0);
  EXPECT_EQ(back->size, sizeof record);
  EXPECT_EQ(Bytes(back->block, back->block + back->size), Bytes(record, record + sizeof record));
  FreeStructString(text);
  kvoMemStreamFree(ms);
  kvoMemStreamFree(back);
}

TEST(MemStream, FailedGrowthLosesTheWriteAndKeepsTheBlock) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, "ab", 2);
  mem_fail_next(1);
  EXPECT_EQ(kvoMemStreamWrite(ms, "0123456789", 10), 0);
  EXPECT_EQ(ms->cursor, 2);
  EXPECT_EQ(ms->size, 2u);
  kvoMemStreamFree(ms);
}

TEST(TextFile, PutTextLeavesOutCarriageReturns) {
  char path[] = "/tmp/kelvo_text_XXXXXX";
  close(mkstemp(path));
  FILE* f = std::fopen(path, "w");
  kvoFilePutText(f, "a\r\nb\r\n");
  kvoFilePutTextFree(f, kvostr_dup("c\r\n"));
  kvoFilePutTextFree(f, nullptr);
  std::fclose(f);
  f = std::fopen(path, "r");
  char buffer[32] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  unlink(path);
  EXPECT_EQ(std::string(buffer, n), "a\nb\nc\n");
}

}  // namespace
