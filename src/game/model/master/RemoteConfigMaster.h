#pragma once

// Defaults of the settings the operator can change remotely.

#include <array>
#include <optional>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class RemoteConfigModel : public Framework::ColumnModel<RemoteConfigModel> {
public:
    enum class ValueType { String = 0, Bool = 1, Int = 2, Float = 3 };

    static constexpr std::array<Framework::NamedMember<ValueType>, 4> ValueTypeNames{{{"String", ValueType::String},
                                                                                      {"Bool", ValueType::Bool},
                                                                                      {"Int", ValueType::Int},
                                                                                      {"Float", ValueType::Float}}};

    std::string key;
    std::string value;
    std::string valueType;
    std::string initialVersion;
    std::string comment;

    [[nodiscard]] static const Framework::ColumnSet<RemoteConfigModel>& Columns();

    // `valueType` in any letter case; none for a text naming no type (a data error the remote
    // settings refuse).
    [[nodiscard]] std::optional<ValueType> GetValueType() const;
    // "id:{0} key:{1} value:{2} type:{3} initialVersion:{4} comment:{5}"
    [[nodiscard]] std::string ToString() const;
};

// Rows made in memory, for settings whose value came from the server.
class RemoteConfigModelService {
public:
    [[nodiscard]] static RemoteConfigModel Create(int id, const std::string& key, const std::string& defaultValue,
                                                  RemoteConfigModel::ValueType valueType,
                                                  const std::string& initial_version, const std::string& comment);
};

class RemoteConfigMaster : public Framework::MasterBase<RemoteConfigModel> {
public:
    static constexpr const char* MasterName = "RemoteConfigMaster";

    RemoteConfigMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const RemoteConfigModel* Get(const std::string& key) const;
};

}  // namespace Client::Game
