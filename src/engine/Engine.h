#pragma once
// The timesheet engine of the open term: the store, the engine switches, the two
// evaluators and the weekly calculation in one object, passed by reference.
#include "engine/Calculator.h"
#include "engine/EngineCore.h"
#include "engine/PuanObj.h"
#include "engine/ValObj.h"

namespace dersova {

class Engine : public EngineCore {
 public:
  explicit Engine(TIOObj& store) : EngineCore(store), Val(*this), Puan(*this, Val), Calc(*this, Val) {}

  TValObj Val;
  TPuanObj Puan;
  TCalculator Calc;
};

}  // namespace dersova
