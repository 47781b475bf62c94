#pragma once
// CCrossbarRoutes: the video inputs that can be routed to a capture filter's analog video
// input through the crossbars upstream of it, each with the crossbar settings that route it.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

#include <vector>

class CCrossbarRoutes {
public:
  // Walks the crossbars upstream of pStartPin (the capture filter's analog video input).
  explicit CCrossbarRoutes(IPin* pStartPin);

  int GetInputCount() const { return static_cast<int>(m_routes.size()); }
  // The input's name (its pin's name on the crossbar); empty outside the list.
  CString GetInputName(int nIndex) const;
  // The input's physical connector type (PhysConn_Video_Composite, ...); 0 outside the list.
  long GetInputType(int nIndex) const;
  // Sets every crossbar on the way so that input nIndex reaches the capture filter, with its
  // related audio where both ends have one. FALSE outside the list or when a crossbar refuses.
  BOOL Route(int nIndex);
  // Routes the first input of this connector type; FALSE when there is none.
  BOOL RouteByType(long nPhysicalType);

private:
  struct Step {
    Microsoft::WRL::ComPtr<IAMCrossbar> crossbar;
    long nOutput;
    long nInput;
  };
  struct RouteEntry {
    CString strName;
    long nPhysicalType;
    std::vector<Step> steps;  // downstream crossbar first
  };

  void Walk(IPin* pPin, const std::vector<Step>& stepsSoFar);

  std::vector<RouteEntry> m_routes;
};
