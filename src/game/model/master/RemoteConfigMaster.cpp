/*
 * Binds the remote setting columns, turns the type text into an enum and back, and finds a setting
 * by its key. A row made in memory by RemoteConfigModelService has the same form as a loaded one.
 */
#include "game/model/master/RemoteConfigMaster.h"

namespace Client::Game {

const Framework::ColumnSet<RemoteConfigModel>& RemoteConfigModel::Columns() {
    using M = RemoteConfigModel;
    static const Framework::ColumnSet<M> columns{
        {"key", &M::key},
        {"value", &M::value},
        {"valueType", &M::valueType},
        {"initialVersion", &M::initialVersion},
        {"comment", &M::comment},
    };
    return columns;
}

// Looks the text up in ValueTypeNames; the last argument makes the match ignore letter case, so
// "bool" gives Bool.
std::optional<RemoteConfigModel::ValueType> RemoteConfigModel::GetValueType() const {
    return Framework::ParseMemberName(valueType, ValueTypeNames, true);
}

std::string RemoteConfigModel::ToString() const {
    return "id:" + std::to_string(id) + " key:" + key + " value:" + value + " type:" + valueType +
           " initialVersion:" + initialVersion + " comment:" + comment;
}

RemoteConfigModel RemoteConfigModelService::Create(int id, const std::string& key, const std::string& defaultValue,
                                                   RemoteConfigModel::ValueType valueType,
                                                   const std::string& initial_version, const std::string& comment) {
    RemoteConfigModel row;
    row.id = id;
    row.key = key;
    row.value = defaultValue;
    // The type is kept as text, as in a loaded row, so GetValueType can read it back: Int is
    // stored as "Int".
    row.valueType = std::string(Framework::MemberName(valueType, RemoteConfigModel::ValueTypeNames));
    row.initialVersion = initial_version;
    row.comment = comment;
    return row;
}

const RemoteConfigModel* RemoteConfigMaster::Get(const std::string& key) const {
    return FindFirst([&](const RemoteConfigModel& row) { return row.key == key; });
}

}  // namespace Client::Game
