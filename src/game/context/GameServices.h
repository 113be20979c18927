#pragma once

// The header display the economy rules talk to, behind a small interface the game context holds (tests
// put a fake in its place).

namespace Client::Game {

// The main screen's top bar. The coin wallet shows every change of the balance through it, from the
// first load on.
class IHeaderDisplay {
public:
    virtual ~IHeaderDisplay() = default;
    virtual void ShowCoins(int coins) = 0;
    virtual void ShowGems(int gems) = 0;
};

// No header: what a context shows until the main screen's parts install theirs (screen::Install).
class NoHeaderDisplay : public IHeaderDisplay {
public:
    void ShowCoins(int) override {}
    void ShowGems(int) override {}
};

}  // namespace Client::Game
