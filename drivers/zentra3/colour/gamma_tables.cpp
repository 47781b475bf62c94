#include "drivers/zentra3/colour/gamma_tables.h"

#include "drivers/zentra3/control_contract.h"
#include "kernel/file.h"

namespace zentrax::colour {

GammaIndexTables::GammaIndexTables() {
  for (int level = 0; level < kGammaLevels; ++level) {
    const auto step = static_cast<std::uint8_t>(level / 4);
    Gamma_R[level] = Gamma_G[level] = Gamma_B[level] = step;
  }
}

std::u16string GammaFilePath(std::u16string_view workingFolder, int sensorCode) {
  if (sensorCode < 0 || sensorCode >= kSensorCodeKeys) return {};
  // "C:" or "C:\..." only: anything else would not name a file on a drive.
  if (workingFolder.size() < 2 || workingFolder[1] != u':') return {};
  while (!workingFolder.empty() && workingFolder.back() == u'\\') workingFolder.remove_suffix(1);
  std::u16string path = u"\\DosDevices\\";
  path += workingFolder;
  path += u'\\';
  path += kResourceFolder;
  path += u'\\';
  for (char c : std::to_string(sensorCode)) path += static_cast<char16_t>(c);
  path += u".dat";
  return path;
}

int ReadGammaFromFile(std::u16string_view path, GammaIndexTables& tables) {
  if (path.empty()) return 0;
  kernel::KernelFile file;
  if (!kernel::NT_SUCCESS(file.Open(path, kernel::FileDisposition::Open))) return 0;
  GammaIndexTable* order[] = {&tables.Gamma_R, &tables.Gamma_G, &tables.Gamma_B};
  int read = 0;
  for (GammaIndexTable* table : order) {
    std::size_t got = 0;
    const kernel::NTSTATUS status = file.Read(static_cast<std::uint64_t>(read) * kGammaLevels, *table, got);
    // A short table takes the bytes there were; the rest of it and the tables after it stay.
    if (!kernel::NT_SUCCESS(status) || got != table->size()) break;
    ++read;
  }
  return read;
}

GammaCurve ChannelCurve(const ToneCurve& curve, const GammaIndexTable& index) {
  GammaCurve out{};
  for (int level = 0; level < kGammaLevels; ++level) out[level] = curve[index[level]];
  return out;
}

}  // namespace zentrax::colour
