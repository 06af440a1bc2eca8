// The executor's specialisations: the quick ways a node may take instead of
// the general way, each with what it needs (its precondition), the code that
// runs it and the script case in tests/scripts that covers it. A node chooses
// its way once, in the one chooser of its kind named below, and a way that
// meets a value it does not take falls back on the general way.
//
// Every specialisation has to give what the general way gives. The general
// way alone is asked for with VELKO_GENERAL_EXECUTOR=1 in the environment,
// read once per process: the choosers then choose the general way for every
// node, and the script cases run both ways and compare (tests/scripts), so a
// wrong quick way shows as a difference from the general one. The choice is
// read when a node chooses, never on the paths themselves.
//
// A new quick way is a row here, a branch in its family's chooser that
// chooses it only while SpecialisationsOn(), and a script case that takes it.
#pragma once

#include <cstdint>

bool SpecialisationsOn();
// The script-case runner runs a case both ways in children of one process:
// each child sets the way it runs before the case compiles.
void SetSpecialisationsOn(bool On);

// How a call runs (TProcCaller; chosen by TProcCaller::bind on the first run).
// Args are read in place when nothing the other arguments compute changes them.
enum class TCallWay : std::uint8_t {
  Unbound,  // not chosen yet: the first run chooses
  // --- the general ways (the only ones with the specialisations off) ---
  // Any call: the object, the callee and its parameter list found as it runs,
  // every argument stored into its parameter. runGeneral, run<false>.
  // Covered by every case that calls.
  General,
  // A method of a script record: the record is the method's Self and goes back
  // where it is kept once the method returns; not a quick way, the only one
  // for such a call. runRecordMethod. records.pas.
  RecordMethod,
  // --- calls of a routine named without an object ---
  // A script routine with one value parameter, whose argument writes its value
  // only once it has it, and plain locals: the argument computed straight into
  // the parameter (the call a recursive routine makes). runPlainOne.
  // recursion.pas.
  PlainOne,
  // A script routine with value parameters only and plain locals: locals saved
  // into room of the activation's own, a few arguments kept on the native
  // stack and moved into their parameters by the walk that saves the locals.
  // runPlain, runPlainValues. plain_calls.pas, short_text_cuts.pas,
  // calls_saving_locals.pas.
  Plain,
  // Any other script routine, run in place without looking up its kind.
  // run<true>. call_arguments.pas.
  Script,
  // A native routine with a direct way in (TDirectNative::Call), at most four
  // arguments, each a variable or constant read in place: their values handed
  // over where they live. runDirectInPlace. native_direct_routines.pas.
  DirectInPlace,
  // A native routine with a direct way in, arguments computed into room of the
  // call's own; one its parameter would convert takes runConverting. An
  // argument that is a call taking the DirectInPlace way runs it straight
  // (directArgument). runDirect. native_calls.pas, short_text_cuts.pas.
  Direct,
  // Any other native routine, its kind known. run<false>. native_arguments.pas.
  Native,
  // Length of a call of a native routine that can count its text's characters
  // (TDirectNative::Characters), its arguments read in place: counted without
  // the text. runMeasured. native_text_calls.pas.
  Measured,
  // A native routine that only raises (TDirectNative::Raised), in a statement
  // that looks for a pending exception: left pending without a native throw.
  // runRaise. exceptions_on_the_way_up.pas.
  Raises,
  // --- calls on an object ---
  // A native class's method without parameters: handed the object straight
  // away. runBareNative. native_no_arguments.pas.
  BareNative,
  // A method named on an object: the routine its class runs remembered for the
  // object last met (TMetObject), then the plain or bare way for the callee.
  // runOnObject. method_calls_repeated.pas.
  OnObject,
  // Any other call finding its callee as it runs (a procedural variable, an
  // inherited call): runGeneral, then per callee Invoke's quick ways (a bare
  // native method, a script routine with plain locals). procedural.pas.
  Dispatched,
};

// The constructor's own way (TConstrCaller, chosen by TConstrCaller::ownPath):
// a script constructor of a script class over TObject that calls no inherited
// one and takes value parameters only: the object made here straight for its
// Self, the constructor run as a plain call. runOwn. objects_pooled.pas.
// The general way: Invoke and BindSelf, as any call. nested_constructors.pas.
//
// RunMethod (a property's reader or writer, a destructor) runs a method for an
// object the general way only.
//
// Where the choice is not the call's own, the value a quick way gives is:
// - SpellInto: a call taking the DirectInPlace way of a routine that spells
//   its text (TDirectNative::Spell) writes it into a text sum's room.
//   text_chains.pas. In a sum's chain one taking the Direct way computes
//   its arguments and spells from them, or, when it cannot, leaves the value
//   the routine gives (kComputed; recursion_texts.pas). Any other call
//   answers kNotSpelled and the sum evaluates it.
//   StrToInt's and StrToFloat's direct ways (TDirectNative::FromBytes) ask
//   their one argument the same, with the same room, and read the bytes
//   spelled; a value it computed or a call that cannot spell is read as any
//   argument. text_to_integer_cuts.pas, text_to_float_cuts.pas.
// - TIndexedPropCaller: a native indexed property with a ReadAt read at one
//   index that is an Integer hands the index over without an argument array
//   (Lines[I]); any other index takes the Getter. string_list_lines_read.pas.
// - Typed reads (TMetReader, chosen by the parser as it builds the member):
//   a native method without parameters (TNativeRead, L.Count) or a native
//   property with a typed reader (TClassCallProp), read on an object a
//   variable holds: the general way reads the first time and for any other
//   object, and the object it accepted is then read typed, without finding
//   it or checking its class again, until any object is freed.
//   member_reads_repeated.pas.
// - A property of a script class whose reader or writer is a field
//   (TClassProperty::FieldRead, FieldWrite): read and written as that field
//   named on the object is (TFindClassVar's ways); without them the field is
//   looked up in the object's record each time. member_reads_repeated.pas.
// - ChangesNothing: a call a native routine's direct way in runs, with
//   arguments that change nothing, changes nothing either, so the values
//   around it are read where they live: the other arguments of a direct call
//   (runDirect), the text a character is read from (TCharArrayExpression).
//   texts_written_in_place.pas, recursion_texts.pas.
//
// How an assignment runs (TAssignInstruction::TPath and the sums in place,
// chosen by TAssignInstruction::Bind): General (assign(), the general way);
// Copy (a variable or constant the target takes as it is, copied across;
// computed_into_variable.pas); Element (into an array element whose place
// needs no work; texts_and_elements_in_place.pas); Field (into a script
// object's field; script_object_fields.pas); Computed (an operator's value
// written straight into a target that takes any value;
// computed_into_variable.pas); Joined (a sum of texts joined into a text
// variable's own text; native_text_calls.pas); Character (into a character
// of a text, a value that is not a call's: stored by the character node
// straight away; texts_written_in_place.pas); Spelt (a call that spells its
// text, TProcCaller::SpellInto, into a variable that takes a text as it is:
// written over the variable's own text when no other value shares it, the
// general way when the call cannot spell; texts_spelt_into_variables.pas);
// the sums in place
// Target := Target + R (an integer added or a text appended where the target
// lives; accumulate_in_place.pas, accumulate_fields.pas; AddedRead: R computed,
// as a member read or a call, into a variable that is no field, two Integers
// added at once and any other pair as the general way adds it;
// integer_steps_in_place.pas) and Target := Target
// + R1 + ... + Rk (appendChain: TSumChain::Append, addChain when a link is
// not a text; text_scan_and_chains.pas, accumulate_in_place.pas,
// native_text_calls.pas, accumulate_fields.pas), with two ways of their own
// before the chain's: Integers (an Integer variable := itself + variables or
// constants, added where they live while they are integers and no partial
// sum leaves Int64; addIntegers; accumulate_in_place.pas) and Spelled (a
// variable := itself + one call that spells its text, while the variable
// holds a text: spelled onto the stack and appended; appendSpelled;
// accumulate_in_place.pas).
//
// How a condition is answered (TConditionTest, chosen on the first run of
// its if, while or repeat): a comparison (= <> < <= > >=) of two values read
// in place, answered from them while both are Integers; any other value, and
// any other condition, asks the comparison's node. integer_steps_in_place.pas.
//
// How a sum runs (TAddExpression::TChainUse; the chain is built by
// TSumChain::Joining, the one place a sum's quick way is chosen): Pairs (each
// + on its own pair, the general way); Texts (a sum whose left operand is a
// sum, or with a call that spells its text, at most eight operands: TSumChain
// runs its operands right to left and joins them once at their final length,
// TSumChain::Join; text_chains.pas, native_text_calls.pas, computed_texts.pas);
// a chain that meets a value that is not a text adds pair by pair
// (TSumChain::AddPairs) and the sum stays Pairs from then on; Calls (a sum of
// two calls that is no chain: the right-hand call, then the left, and two
// Integers added at once, any other pair added as Pairs adds it;
// sum_of_two_calls.pas).
