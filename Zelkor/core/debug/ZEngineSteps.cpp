#include "Zelkor/core/debug/ZEngineSteps.h"

namespace {

ZEngineStepObserver Observer = nullptr;

} // namespace

void ZSetEngineStepObserver(ZEngineStepObserver observer) {
    Observer = observer;
}

void ZEngineStep(const char* step) {
    if (Observer)
        Observer(step);
}
