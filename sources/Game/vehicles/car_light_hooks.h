// The car lamps that the traffic drawing and the car renderer ask for by car record: brake, tail
// and indicator glows and police roof bars. The lamps themselves are the car-lights renderer's,
// which installs its entry points here; until then a request is dropped. Game thread only.
#pragma once

struct CAR_LIGHT_HOOKS {
    void (*AddBrakeLight)(int car);
    void (*AddSideLights)(int car);
    void (*AddIndicatorLight)(int car, int side);
    void (*AddCopCarLight)(int car, short* clock, float brightness);
};
void SetCarLightHooks(const CAR_LIGHT_HOOKS& hooks);
