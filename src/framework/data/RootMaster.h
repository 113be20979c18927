#pragma once

// The list of every master table with its version; the sync and the loading walk it in order.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Framework {

class RootMasterModel : public ColumnModel<RootMasterModel> {
public:
    std::string masterName;
    int version = 0;

    [[nodiscard]] static const ColumnSet<RootMasterModel>& Columns();
};

class RootMaster : public MasterBase<RootMasterModel> {
public:
    static constexpr const char* MasterName = "RootMaster";

    RootMaster() : MasterBase(MasterName) {}

    // The first row naming that table, or none.
    [[nodiscard]] const RootMasterModel* Get(const std::string& masterName) const;
};

}  // namespace Client::Framework
