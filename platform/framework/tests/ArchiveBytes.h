#pragma once
// Support of the archive tests: store through a CArchive into bytes, load from bytes.

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

using Bytes = std::vector<BYTE>;

// Bytes from a text of hexadecimal pairs ("FF FE FF 00").
inline Bytes Hex(const std::string& text) {
  Bytes bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<BYTE>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The bytes that store() writes through an archive (with a buffer of nBufSize bytes).
inline Bytes Stored(const std::function<void(CArchive&)>& store, int nBufSize = 4096) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, nBufSize);
    store(ar);
    ar.Close();
  }
  const UINT nLength = static_cast<UINT>(file.GetLength());
  Bytes bytes(nLength);
  file.SeekToBegin();
  file.Read(bytes.data(), nLength);
  return bytes;
}

// Runs load() on an archive over a copy of bytes.
inline void Loaded(const Bytes& bytes, const std::function<void(CArchive&)>& load, int nBufSize = 4096) {
  Bytes copy(bytes);
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load, nBufSize);
  load(ar);
}
