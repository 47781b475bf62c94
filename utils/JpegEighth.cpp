#include "JpegEighth.h"

#include <algorithm>
#include <array>

namespace {

// The largest picture taken: 65535 x 65535 at one eighth is 8192 x 8192 pixels, 256 MiB; a
// thumbnail has no use for more than 16 MiB of them.
constexpr std::size_t kMaxEighthPixels = std::size_t{4} << 20;

// Codes of up to this many bits are found in one look-up; longer ones bit by bit.
constexpr int kLookupBits = 9;

// A Huffman table in the form of the standard's decoding procedure (the largest code of each
// length, and where the values of each length start), with a look-up of the short codes.
struct EighthHuffman {
  bool bDefined = false;
  std::array<int, 17> maxCode{};
  std::array<int, 17> valueOffset{};
  std::array<std::uint8_t, 256> values{};
  // By the next kLookupBits bits: the code's length (0: longer, or none) and its value.
  std::array<std::uint8_t, 1 << kLookupBits> lookupLength{};
  std::array<std::uint8_t, 1 << kLookupBits> lookupValue{};
};

struct EighthComponent {
  int nId = 0;
  int nH = 1;
  int nV = 1;
  int nQuant = 0;
  int nDcTable = 0;
  int nAcTable = 0;
  int nBlocksWide = 0;  // the component's blocks over the whole MCU rows and columns
  int nBlocksHigh = 0;
  int nPredictor = 0;
  std::vector<std::uint8_t> samples;  // one per block: its average
};

// Reads the entropy-coded data through a 64-bit window, taking out the stuffed zero after each
// 0xFF. A marker ends the data: nothing past it is read.
class EighthBits {
 public:
  EighthBits(const std::uint8_t* pData, std::size_t nLength, std::size_t nAt)
      : m_pData(pData), m_nLength(nLength), m_nAt(nAt) {}

  // The next nCount bits (1..16), zeros past the end of the data; Skip tells whether they exist.
  int Peek(int nCount) {
    if (m_nBits < nCount) Fill();
    if (m_nBits >= nCount) return static_cast<int>((m_window >> (m_nBits - nCount)) & ((1u << nCount) - 1));
    return static_cast<int>((m_window << (nCount - m_nBits)) & ((1u << nCount) - 1));
  }

  bool Skip(int nCount) {
    if (m_nBits < nCount) Fill();
    if (m_nBits < nCount) return false;
    m_nBits -= nCount;
    return true;
  }

  // nCount bits (0..16) as an unsigned number; -1 when the data end first.
  int Bits(int nCount) {
    if (nCount == 0) return 0;
    const int value = Peek(nCount);
    return Skip(nCount) ? value : -1;
  }

  // Skips to the marker that must follow a restart interval, which must be RSTn (n = the
  // interval's number modulo 8); the bits left before it are padding.
  bool Restart(int nNumber) {
    m_nBits = 0;
    if (m_nAt + 1 >= m_nLength || m_pData[m_nAt] != 0xFF) return false;
    if (m_pData[m_nAt + 1] != 0xD0 + (nNumber & 7)) return false;
    m_nAt += 2;
    return true;
  }

 private:
  void Fill() {
    while (m_nBits <= 56 && m_nAt < m_nLength) {
      std::uint8_t byte = m_pData[m_nAt];
      if (byte == 0xFF) {
        if (m_nAt + 1 >= m_nLength || m_pData[m_nAt + 1] != 0x00) return;  // a marker
        m_nAt += 2;
      } else {
        ++m_nAt;
      }
      m_window = (m_window << 8) | byte;
      m_nBits += 8;
    }
  }

  const std::uint8_t* m_pData;
  std::size_t m_nLength;
  std::size_t m_nAt;
  std::uint64_t m_window = 0;
  int m_nBits = 0;
};

int DecodeSymbol(EighthBits& bits, const EighthHuffman& table) {
  const int peek = bits.Peek(16);
  const int nShort = peek >> (16 - kLookupBits);
  const int nLength = table.lookupLength[static_cast<std::size_t>(nShort)];
  if (nLength > 0) return bits.Skip(nLength) ? table.lookupValue[static_cast<std::size_t>(nShort)] : -1;
  for (int length = kLookupBits + 1; length <= 16; ++length) {
    const int code = peek >> (16 - length);
    if (code <= table.maxCode[static_cast<std::size_t>(length)]) {
      if (!bits.Skip(length)) return -1;
      return table.values[static_cast<std::size_t>(code + table.valueOffset[static_cast<std::size_t>(length)])];
    }
  }
  return -1;  // a code in no table
}

// The signed value of an nSize-bit difference as the standard codes it.
int Extend(int value, int nSize) { return value < (1 << (nSize - 1)) ? value - (1 << nSize) + 1 : value; }

bool ReadHuffmanTables(const std::uint8_t* p, std::size_t n, std::array<EighthHuffman, 4>* pDc,
                       std::array<EighthHuffman, 4>* pAc) {
  std::size_t at = 0;
  while (at < n) {
    if (n - at < 17) return false;
    const int nClass = p[at] >> 4, nIndex = p[at] & 15;
    if (nClass > 1 || nIndex > 3) return false;
    EighthHuffman& table = (nClass == 0 ? *pDc : *pAc)[static_cast<std::size_t>(nIndex)];
    int nTotal = 0;
    for (int length = 1; length <= 16; ++length) nTotal += p[at + static_cast<std::size_t>(length)];
    if (nTotal > 256 || n - at - 17 < static_cast<std::size_t>(nTotal)) return false;
    int code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
      const int nCount = p[at + static_cast<std::size_t>(length)];
      table.valueOffset[static_cast<std::size_t>(length)] = k - code;
      code += nCount;
      k += nCount;
      table.maxCode[static_cast<std::size_t>(length)] = nCount > 0 ? code - 1 : -1;
      if (code > (1 << length)) return false;  // more codes than the length can hold
      code <<= 1;
    }
    std::copy(p + at + 17, p + at + 17 + nTotal, table.values.begin());
    table.lookupLength.fill(0);
    int first = 0, index = 0;
    for (int length = 1; length <= kLookupBits; ++length) {
      for (int i = 0; i < p[at + static_cast<std::size_t>(length)]; ++i, ++first, ++index) {
        // Every window of kLookupBits bits that starts with this code.
        const int nFill = 1 << (kLookupBits - length);
        for (int k = 0; k < nFill; ++k) {
          table.lookupLength[static_cast<std::size_t>((first << (kLookupBits - length)) + k)] =
              static_cast<std::uint8_t>(length);
          table.lookupValue[static_cast<std::size_t>((first << (kLookupBits - length)) + k)] =
              table.values[static_cast<std::size_t>(index)];
        }
      }
      first <<= 1;
    }
    table.bDefined = true;
    at += 17 + static_cast<std::size_t>(nTotal);
  }
  return true;
}

// The DC entry of each quantisation table; the others do not reach an average.
bool ReadQuantisationTables(const std::uint8_t* p, std::size_t n, std::array<int, 4>* pDc,
                            std::array<bool, 4>* pDefined) {
  std::size_t at = 0;
  while (at < n) {
    const int nPrecision = p[at] >> 4, nIndex = p[at] & 15;
    const std::size_t nSize = nPrecision == 0 ? 64 : 128;
    if (nPrecision > 1 || nIndex > 3 || n - at - 1 < nSize) return false;
    (*pDc)[static_cast<std::size_t>(nIndex)] = nPrecision == 0 ? p[at + 1] : (p[at + 1] << 8) | p[at + 2];
    (*pDefined)[static_cast<std::size_t>(nIndex)] = true;
    at += 1 + nSize;
  }
  return true;
}

// One block's DC difference and its AC coefficients skipped.
bool DecodeBlock(EighthBits& bits, const EighthHuffman& dc, const EighthHuffman& ac, int* pDifference) {
  const int nSize = DecodeSymbol(bits, dc);
  if (nSize < 0 || nSize > 11) return false;
  *pDifference = 0;
  if (nSize > 0) {
    const int value = bits.Bits(nSize);
    if (value < 0) return false;
    *pDifference = Extend(value, nSize);
  }
  for (int k = 1; k < 64;) {
    const int symbol = DecodeSymbol(bits, ac);
    if (symbol < 0) return false;
    const int nRun = symbol >> 4, nBits = symbol & 15;
    if (nBits == 0) {
      if (nRun != 15) break;  // end of block
      k += 16;
      continue;
    }
    if (!bits.Skip(nBits)) return false;
    k += nRun + 1;
  }
  return true;
}

std::uint8_t ClampSample(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

struct EighthFrame {
  int nWidth = 0;
  int nHeight = 0;
  int nMaxH = 1;
  int nMaxV = 1;
  std::vector<EighthComponent> components;
  std::array<int, 4> quantDc{};
  std::array<bool, 4> quantDefined{};
  std::array<EighthHuffman, 4> dc;
  std::array<EighthHuffman, 4> ac;
  int nRestartInterval = 0;
  bool bAdobeRgb = false;
};

bool ReadFrame(const std::uint8_t* p, std::size_t n, EighthFrame* pFrame) {
  if (n < 6 || p[0] != 8) return false;  // 8-bit samples only
  pFrame->nHeight = (p[1] << 8) | p[2];
  pFrame->nWidth = (p[3] << 8) | p[4];
  const int nCount = p[5];
  // A height of 0 is set later by a DNL marker, which thumbnails do without.
  if (pFrame->nWidth == 0 || pFrame->nHeight == 0 || (nCount != 1 && nCount != 3)) return false;
  if (n != 6 + 3 * static_cast<std::size_t>(nCount)) return false;
  for (int i = 0; i < nCount; ++i) {
    const std::uint8_t* q = p + 6 + 3 * i;
    EighthComponent component;
    component.nId = q[0];
    component.nH = q[1] >> 4;
    component.nV = q[1] & 15;
    component.nQuant = q[2];
    if (component.nH < 1 || component.nH > 4 || component.nV < 1 || component.nV > 4 || component.nQuant > 3)
      return false;
    pFrame->nMaxH = std::max(pFrame->nMaxH, component.nH);
    pFrame->nMaxV = std::max(pFrame->nMaxV, component.nV);
    pFrame->components.push_back(component);
  }
  return true;
}

// The scan: all of the frame's components in one, with their tables; then its blocks.
bool DecodeScan(const std::uint8_t* pData, std::size_t nLength, std::size_t nHeaderAt, std::size_t nHeaderLength,
                EighthFrame* pFrame) {
  const std::uint8_t* p = pData + nHeaderAt;
  const std::size_t nCount = pFrame->components.size();
  if (nHeaderLength != 4 + 2 * nCount || p[0] != nCount) return false;
  for (std::size_t i = 0; i < nCount; ++i) {
    EighthComponent& component = pFrame->components[i];
    if (p[1 + 2 * i] != component.nId) return false;  // in the frame's order
    component.nDcTable = p[2 + 2 * i] >> 4;
    component.nAcTable = p[2 + 2 * i] & 15;
    if (component.nDcTable > 3 || component.nAcTable > 3 ||
        !pFrame->dc[static_cast<std::size_t>(component.nDcTable)].bDefined ||
        !pFrame->ac[static_cast<std::size_t>(component.nAcTable)].bDefined ||
        !pFrame->quantDefined[static_cast<std::size_t>(component.nQuant)]) {
      return false;
    }
  }
  const std::uint8_t* q = p + 1 + 2 * nCount;
  if (q[0] != 0 || q[1] != 63 || q[2] != 0) return false;  // sequential: the whole spectrum at once

  const int nMcuWidth = 8 * pFrame->nMaxH, nMcuHeight = 8 * pFrame->nMaxV;
  const int nMcusWide = (pFrame->nWidth + nMcuWidth - 1) / nMcuWidth;
  const int nMcusHigh = (pFrame->nHeight + nMcuHeight - 1) / nMcuHeight;
  const bool bInterleaved = nCount > 1;
  for (EighthComponent& component : pFrame->components) {
    component.nBlocksWide = nMcusWide * component.nH;
    component.nBlocksHigh = nMcusHigh * component.nV;
    component.samples.assign(static_cast<std::size_t>(component.nBlocksWide) * component.nBlocksHigh, 128);
  }
  // A single component is coded block by block over its own size, not by MCUs.
  const int nUnitsWide = bInterleaved ? nMcusWide : (pFrame->nWidth + 7) / 8;
  const int nUnitsHigh = bInterleaved ? nMcusHigh : (pFrame->nHeight + 7) / 8;

  EighthBits bits(pData, nLength, nHeaderAt + nHeaderLength);
  int nUnitsToRestart = pFrame->nRestartInterval, nRestart = 0;
  for (int unitY = 0; unitY < nUnitsHigh; ++unitY) {
    for (int unitX = 0; unitX < nUnitsWide; ++unitX) {
      if (pFrame->nRestartInterval > 0) {
        if (nUnitsToRestart == 0) {
          if (!bits.Restart(nRestart++)) return false;
          for (EighthComponent& component : pFrame->components) component.nPredictor = 0;
          nUnitsToRestart = pFrame->nRestartInterval;
        }
        --nUnitsToRestart;
      }
      for (EighthComponent& component : pFrame->components) {
        const int nH = bInterleaved ? component.nH : 1, nV = bInterleaved ? component.nV : 1;
        const int nQuant = pFrame->quantDc[static_cast<std::size_t>(component.nQuant)];
        for (int v = 0; v < nV; ++v) {
          for (int h = 0; h < nH; ++h) {
            int nDifference = 0;
            if (!DecodeBlock(bits, pFrame->dc[static_cast<std::size_t>(component.nDcTable)],
                             pFrame->ac[static_cast<std::size_t>(component.nAcTable)], &nDifference)) {
              return false;
            }
            component.nPredictor += nDifference;
            // A coefficient beyond any that 8-bit samples give is a fault of the data.
            if (component.nPredictor < -32768 || component.nPredictor > 32767) return false;
            const int blockX = unitX * nH + h, blockY = unitY * nV + v;
            // The average of the block's samples: the DC coefficient times its step, over 8.
            const long long nScaled = static_cast<long long>(component.nPredictor) * nQuant;
            const int nAverage = static_cast<int>(std::clamp((nScaled + (nScaled >= 0 ? 4 : -4)) / 8, -1024LL, 1024LL));
            component.samples[static_cast<std::size_t>(blockY) * component.nBlocksWide + blockX] =
                ClampSample(nAverage + 128);
          }
        }
      }
    }
  }
  return true;
}

std::uint32_t EighthPixel(int y, int cb, int cr) {
  const double dCb = cb - 128.0, dCr = cr - 128.0;
  const auto r = ClampSample(static_cast<int>(y + 1.402 * dCr + 0.5));
  const auto g = ClampSample(static_cast<int>(y - 0.344136 * dCb - 0.714136 * dCr + 0.5));
  const auto b = ClampSample(static_cast<int>(y + 1.772 * dCb + 0.5));
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

void MakePixels(const EighthFrame& frame, JpegEighth* pOut) {
  pOut->nWidth = frame.nWidth;
  pOut->nHeight = frame.nHeight;
  pOut->nEighthWidth = (frame.nWidth + 7) / 8;
  pOut->nEighthHeight = (frame.nHeight + 7) / 8;
  pOut->pixels.resize(static_cast<std::size_t>(pOut->nEighthWidth) * pOut->nEighthHeight);
  // Each eighth pixel is one block of the fullest-sampled component; the others' block over it.
  auto sample = [&](const EighthComponent& component, int x, int y) {
    const int blockX = x * component.nH / frame.nMaxH, blockY = y * component.nV / frame.nMaxV;
    return component.samples[static_cast<std::size_t>(blockY) * component.nBlocksWide + blockX];
  };
  for (int y = 0; y < pOut->nEighthHeight; ++y) {
    for (int x = 0; x < pOut->nEighthWidth; ++x) {
      std::uint32_t& pixel = pOut->pixels[static_cast<std::size_t>(y) * pOut->nEighthWidth + x];
      if (frame.components.size() == 1) {
        const std::uint32_t grey = sample(frame.components[0], x, y);
        pixel = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
      } else {
        pixel = EighthPixel(sample(frame.components[0], x, y), sample(frame.components[1], x, y),
                            sample(frame.components[2], x, y));
      }
    }
  }
}

}  // namespace

bool DecodeJpegEighth(const std::uint8_t* pData, std::size_t nLength, JpegEighth* pOut) {
  if (pData == nullptr || pOut == nullptr || nLength < 4 || pData[0] != 0xFF || pData[1] != 0xD8) return false;
  EighthFrame frame;
  bool bFrame = false;
  std::size_t at = 2;
  while (at + 4 <= nLength) {
    if (pData[at] != 0xFF) return false;
    const std::uint8_t marker = pData[at + 1];
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    const std::size_t nSegment = (static_cast<std::size_t>(pData[at + 2]) << 8) | pData[at + 3];
    if (nSegment < 2 || nLength - at - 2 < nSegment) return false;
    const std::uint8_t* pBody = pData + at + 4;
    const std::size_t nBody = nSegment - 2;
    switch (marker) {
      case 0xC0:  // baseline
      case 0xC1:  // extended sequential, Huffman
        if (bFrame || !ReadFrame(pBody, nBody, &frame)) return false;
        bFrame = true;
        break;
      case 0xC4:
        if (!ReadHuffmanTables(pBody, nBody, &frame.dc, &frame.ac)) return false;
        break;
      case 0xDB:
        if (!ReadQuantisationTables(pBody, nBody, &frame.quantDc, &frame.quantDefined)) return false;
        break;
      case 0xDD:
        if (nBody != 2) return false;
        frame.nRestartInterval = (pBody[0] << 8) | pBody[1];
        break;
      case 0xEE:  // Adobe: a transform of 0 means the three components are R, G and B
        if (nBody >= 12 && std::equal(pBody, pBody + 5, "Adobe") && pBody[11] == 0) frame.bAdobeRgb = true;
        break;
      case 0xDA: {
        if (!bFrame || frame.bAdobeRgb) return false;
        if (static_cast<std::size_t>((frame.nWidth + 7) / 8) * static_cast<std::size_t>((frame.nHeight + 7) / 8) >
            kMaxEighthPixels) {
          return false;
        }
        if (!DecodeScan(pData, nLength, at + 4, nBody, &frame)) return false;
        // One scan holds the whole picture: whatever follows it is not needed.
        MakePixels(frame, pOut);
        return true;
      }
      default:
        // Other frame kinds (progressive, lossless, arithmetic, hierarchical) are not ours;
        // application data, comments and the like are skipped.
        if ((marker >= 0xC2 && marker <= 0xCF) || marker == 0xDE || marker == 0xD8 || marker == 0xD9) {
          return false;
        }
        break;
    }
    at += 2 + nSegment;
  }
  return false;
}
