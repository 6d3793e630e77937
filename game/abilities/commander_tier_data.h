#pragma once
// Evaluated views of a commander's skills at its current tier. The profile's commander entity
// builds one of each on first read and refreshes the tier on every read; they are never saved.
#include <array>
#include <cstdint>
#include <string>

class CommanderActiveDataRow;
class CommanderPassiveDataRow;
class CommanderBuffDataRow;

class CommanderActiveData {
 public:
  explicit CommanderActiveData(const CommanderActiveDataRow* row) : data(row) {}

  const CommanderActiveDataRow* data = nullptr;
  int32_t cooltime = 0;
  std::array<float, 3> value{};  // after tier growth

  int32_t tier() const { return tier_; }
  // A different tier re-evaluates cooltime and values from the row; the same tier does nothing.
  void SetTier(int32_t tier);

  int32_t id() const;
  std::string name() const;
  std::string desc() const;

 private:
  int32_t tier_ = 0;
};

class CommanderPassiveData {
 public:
  explicit CommanderPassiveData(const CommanderPassiveDataRow* row) : data(row) {}

  const CommanderPassiveDataRow* data = nullptr;
  std::array<float, 3> value{};  // after tier growth, which always goes to entry 1

  float mainValue() const { return value[1]; }
  void SetMainValue(float v) { value[1] = v; }

  int32_t tier() const { return tier_; }
  void SetTier(int32_t tier);

  int32_t id() const;
  std::string name() const;
  std::string desc() const;

 private:
  int32_t tier_ = 0;
};

class CommanderBuffData {
 public:
  explicit CommanderBuffData(const CommanderBuffDataRow* row) : data(row) {}

  const CommanderBuffDataRow* data = nullptr;
  int32_t tier = 0;  // the level band: commander level / 10, rounded down

  float value() const;
  int32_t id() const;
  std::string desc() const;
};
