/*
 * Declares the login-bonus row and its table. Rows sharing a bonusId form one calendar, which
 * GetList returns whole and Get narrows to a day.
 */
#pragma once

// Login-bonus calendars: the product granted on each day of a calendar.

#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class LoginBonusModel : public Framework::ColumnModel<LoginBonusModel> {
public:
    int bonusId = 0;
    int day = 0;
    int productId = 0;
    // The window is kept as text, and neither lookup of this table compares it with a clock.
    std::string openAt;
    std::string closeAt;

    [[nodiscard]] static const Framework::ColumnSet<LoginBonusModel>& Columns();
};

class LoginBonusMaster : public Framework::MasterBase<LoginBonusModel> {
public:
    static constexpr const char* MasterName = "LoginBonusMaster";

    LoginBonusMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const LoginBonusModel*> GetList(int bonusId) const;
    [[nodiscard]] const LoginBonusModel* Get(int bonusId, int day) const;
};

}  // namespace Client::Game
