// A started library with one diagram window drawn on the recording backend (96 dpi, zoom
// 0), and the byte helpers of the file-form tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "diagram/diagram_window_fixture.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "kelvo/win_gdi_backend.h"

using Bytes = std::vector<uint8_t>;

class RenderTest : public DiagramWindowFixture {
 protected:
  RenderTest() : DiagramWindowFixture("render", "RenderTestWindow") {}
  void SetUp() override {
    kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
    DiagramWindowFixture::SetUp();
    w_ = NewDiagram();
  }
  void TearDown() override {
    DiagramWindowFixture::TearDown();
    kvoGdiSetScreenBackend(KVO_GDI_IMAGE);
  }
  HWND w_ = nullptr;
};

// The bytes a writer puts into a memory stream.
inline Bytes WrittenBytes(const std::function<int(UdsStream*)>& write, int32_t version = 241) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, version);
  EXPECT_EQ(write(&s), 1);
  Bytes out(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return out;
}

// Runs a reader on bytes in a memory stream; its result.
inline int ReadBytes(const Bytes& bytes, int32_t version,
                     const std::function<int(UdsStream*)>& read) {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWrite(ms, bytes.data(), bytes.size());
  kvoMemStreamRewind(ms);
  UdsStream s;
  udsio_init_mem(&s, ms, version);
  int result = read(&s);
  kvoMemStreamFree(ms);
  return result;
}

inline Bytes Le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
inline Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
