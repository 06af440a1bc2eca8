#include "core/call_nodes.h"

#include <algorithm>

#include "core/routines.h"
#include "core/value_objects.h"
#include "core/vpcompil.h"

namespace {

// Values of one call: a few on the stack, more on the heap; only as many
// are made as the call needs.
template <std::size_t Small>
class CallValues {
 public:
  explicit CallValues(std::size_t n) : n_(n) {
    if (n > Small) {
      more_.resize(n);
      data_ = more_.data();
    } else {
      data_ = reinterpret_cast<Variant*>(small_);
      for (std::size_t i = 0; i < n; ++i) new (data_ + i) Variant();
    }
  }
  CallValues(const CallValues&) = delete;
  CallValues& operator=(const CallValues&) = delete;
  ~CallValues() {
    if (n_ <= Small)
      for (std::size_t i = 0; i < n_; ++i) data_[i].~Variant();
  }
  Variant* data() { return data_; }
  Variant& operator[](std::size_t i) { return data_[i]; }

 private:
  std::size_t n_;
  Variant* data_;
  alignas(Variant) unsigned char small_[Small * sizeof(Variant)];
  std::vector<Variant> more_;
};

// One activation of a routine: its locals are reset, after saving them when
// the routine is already running; the saved values go back when the
// activation ends, also when an exception ends it.
class Activation {
 public:
  explicit Activation(TVpCustomProc* p)
      : proc_(p),
        saved_(p->Depth > 0 ? static_cast<std::size_t>(p->Locals.Count()) : 0),
        restore_(p->EnterLocals(saved_.data())) {}
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;
  ~Activation() {
    try {
      Restore();
    } catch (...) {
      // Putting back a value that was held before cannot fail; should it, the
      // exception already on its way is the one to report.
    }
  }
  void Restore() {
    if (!restore_) return;
    restore_ = false;
    proc_->LeaveLocals(saved_.data());
  }

 private:
  TVpCustomProc* proc_;
  CallValues<6> saved_;
  bool restore_;
};

}  // namespace

TVpCustomProc* TProcCaller::Callee() {
  TVpCustomProc* callee = TargetProc;
  if (targetKnown_ != TargetProc) {
    targetKnown_ = TargetProc;
    procedural_ = dynamic_cast<TPointerProc*>(TargetProc);
  }
  if (procedural_) return procedural_->Callee();
  // A call written as object.method runs the method the object's script class
  // declares under that name, when it is a different one.
  if (!IsInherited && ObjectExpr && TargetProc->OwnerClass) {
    Variant ref;
    ObjectExpr->GetValue(ref);
    if (TObject* object = LiveObjects::Resolve(ref.toInt64()))
      if (TVpType* cls = Compiler->ScriptClassOf(object); cls && cls != TargetProc->OwnerClass)
        if (auto* found = dynamic_cast<TVpCustomProc*>(cls->FindMember(TargetProc->Name))) callee = found;
  }
  return callee;
}

void TProcCaller::GetValue(Variant& Result) { Invoke(Callee(), Result, true); }

const TProcCaller::ParamShape& TProcCaller::shapeFor(TVpCustomProc* callee) {
  if (shape_.Callee == callee) return shape_;
  shape_ = ParamShape{};
  shape_.Callee = callee;
  const std::size_t count = std::min(Args.size(), static_cast<std::size_t>(callee->ParamCount()));
  for (std::size_t i = 0; i < count; ++i) {
    TIdentObject* param = callee->Params(static_cast<std::int32_t>(i));
    TIdentObject* arg = Args[i];
    const bool entity = dynamic_cast<TAdresExpression*>(param) && !(arg->DataType && arg->DataType->BaseType == btPointer);
    shape_.Params.push_back({param, entity});
    shape_.AnyByRef = shape_.AnyByRef || param->ByRef;
  }
  return shape_;
}

void TProcCaller::Invoke(TVpCustomProc* callee, Variant& Result, bool BindSelf) {
  Compiler->CheckStack();
  const ParamShape& shape = shapeFor(callee);
  const std::size_t count = shape.Params.size();
  // Arguments are evaluated before the callee's locals are touched, so an
  // argument that reads the callee's own locals (a recursive call) sees the
  // caller's values.
  CallValues<4> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (shape.Params[i].TakesEntity)
      values[i] = Variant(static_cast<long long>(LiveObjects::RefOf(Args[i])));
    else
      Args[i]->GetValue(values[i]);
  }
  {
    Activation activation(callee);
    for (std::size_t i = 0; i < count; ++i) shape.Params[i].Param->SetValue(values[i]);
    if (BindSelf && callee->Self && ObjectExpr) {
      Variant self;
      ObjectExpr->GetValue(self);
      callee->Self->SetValue(self);
    }
    callee->GetValue(Result);
    if (!shape.AnyByRef) return;
    // var and out parameters go back to their arguments once the callee's
    // saved locals are back, so an argument that is one of them keeps the result.
    for (std::size_t i = 0; i < count; ++i)
      if (shape.Params[i].Param->ByRef) shape.Params[i].Param->GetValue(values[i]);
    activation.Restore();
  }
  for (std::size_t i = 0; i < count; ++i)
    if (shape.Params[i].Param->ByRef) Args[i]->SetValue(values[i]);
}
