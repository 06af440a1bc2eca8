/*
 * Builds the native wrapper of a root's constructor, which takes owner and type from the arguments
 * and returns the created root.
 */
#include "bindings/classlib/root_create.h"

#include "bindings/classlib/wrapper_args.h"

TCallNativeMethod RootConstructor(TVpCompiler* Compiler, TOnCreateRoot TVpCompiler::*Handler,
                                  TComponent* (*Fallback)(TComponent* AOwner)) {
  return [Compiler, Handler, Fallback](TObject*, Variant& p) {
    TComponent* owner = ObjectArg<TComponent>(p.at(0));
    TVpType* type = ConstructedType(p.at(1));
    // Read on each call, so a handler assigned after registration still counts.
    const TOnCreateRoot& create = Compiler->*Handler;
    TComponent* root = create ? create(owner, type) : Fallback ? Fallback(owner) : nullptr;
    if (root) root->FreeNotification(Compiler);
    return ObjectResult(root);
  };
}
