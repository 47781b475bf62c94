/*
 * Writes a number and a string under a test key in HKEY_CURRENT_USER, reads both back, and deletes
 * the key.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Registry, DwordAndStringValuesWrittenAreReadBack) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\EnvcheckTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr), ERROR_SUCCESS);
  DWORD value = 0x12345678;
  ASSERT_EQ(RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  const wchar_t text[] = L"\u6807\u5c3a text";
  // The size is in bytes and includes the terminating null: 8 characters of 2 bytes give 16.
  ASSERT_EQ(RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);

  DWORD type = 0, read = 0, size = sizeof read;
  ASSERT_EQ(RegQueryValueExW(key, L"Number", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(read, value);
  wchar_t back[32] = {};
  // The query for the number left size at 4; without resetting it to 64, the 16-byte string would
  // fail with ERROR_MORE_DATA.
  size = sizeof back;
  ASSERT_EQ(RegQueryValueExW(key, L"Text", nullptr, &type, reinterpret_cast<BYTE*>(back), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(back), std::wstring(text));
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\EnvcheckTest"), ERROR_SUCCESS);
}

}  // namespace
