#include "tests/Game/Walkthroughs.h"

std::vector<Walkthrough> VevedWalkthroughs() {
    return {};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {};
}
