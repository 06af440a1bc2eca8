/*
 * Derives default component names and packs a design position into one 32-bit number and back.
 */
#include "studio/designer/design_info.h"

#include "platform/gui/control.h"

std::string ClassNameToComponentName(const std::string& ClassName) {
  if (ClassName.size() > 2 && (ClassName[0] == 'T' || ClassName[0] == 't') &&
      !(ClassName[1] >= '0' && ClassName[1] <= '9'))
    return ClassName.substr(1);
  return ClassName;
}

// The cast to 16 bits signed restores negative values: 0xFFFB becomes -5.
int LeftFromDesignInfo(std::int32_t Info) { return std::int16_t(std::uint32_t(Info) & 0xFFFF); }

int TopFromDesignInfo(std::int32_t Info) { return std::int16_t(std::uint32_t(Info) >> 16); }

std::int32_t MakeDesignInfo(int Left, int Top) {
  // Left is cut to 16 bits first, or a negative one would fill the upper half with ones. Left -5
  // and top 40 give 0x0028FFFB. Values outside -32768 to 32767 wrap: 40000 reads back as -25536.
  return std::int32_t((std::uint32_t(std::uint16_t(Top)) << 16) | std::uint16_t(Left));
}

int HintLeft(TComponent* Component) {
  if (auto* c = dynamic_cast<TControl*>(Component)) return c->Left();
  return LeftFromDesignInfo(Component->DesignInfo());
}

int HintTop(TComponent* Component) {
  if (auto* c = dynamic_cast<TControl*>(Component)) return c->Top();
  return TopFromDesignInfo(Component->DesignInfo());
}
