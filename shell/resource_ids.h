// Dialog and control identifiers. Each widget built from one of these carries
// it as its object name and in its "controlId" property.
#pragma once

inline constexpr int IDD_SPEED = 130;
inline constexpr int IDD_WAIT = 144;
inline constexpr int IDD_BREAKPOINTS = 145;
inline constexpr int IDD_INPUT = 152;

inline constexpr int IDC_SPEED_SLIDER = 1000;
inline constexpr int IDC_BREAKPOINT_LIST = 1033;
inline constexpr int IDC_NO_DELAY = 1037;
inline constexpr int IDC_INPUT_EDIT = 1041;
