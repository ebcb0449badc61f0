#include "Game/vehicles/cars.h"
#include "pending/pending.h"

PENDING_WEAK int32_t speed = 0;
PENDING_WEAK int32_t player_damage_factor = 100;
PENDING_WEAK int32_t steeringTorque = 0;
PENDING_WEAK void FailIfPlayerUpsideDown() {
    PENDING_ONCE("FailIfPlayerUpsideDown");
}
PENDING_WEAK void ProcessDentQueue() {
    PENDING_ONCE("ProcessDentQueue");
}
PENDING_WEAK void CalcPlayerCarDamage() {
    PENDING_ONCE("CalcPlayerCarDamage");
}
PENDING_WEAK void CheckCarEffects(int) {
    PENDING_ONCE("CheckCarEffects");
}
PENDING_WEAK void CheckOtherCarEffects(int) {
    PENDING_ONCE("CheckOtherCarEffects");
}
PENDING_WEAK int ActualDentCar(int car) {
    PENDING_ONCE("ActualDentCar");
    return car;
}
PENDING_WEAK void InitCarCosmetics() {
    PENDING_ONCE("InitCarCosmetics");
}
PENDING_WEAK void InitHubcap() {
    PENDING_ONCE("InitHubcap");
}
PENDING_WEAK void InitPlayerCarPosition() {
    PENDING_ONCE("InitPlayerCarPosition");
}
PENDING_WEAK void FreeTextDents() {
    PENDING_ONCE("FreeTextDents");
}
PENDING_WEAK void DrawCar(int, int) {
    PENDING_ONCE("DrawCar");
}
PENDING_WEAK void DrawCivilianCars() {
    PENDING_ONCE("DrawCivilianCars");
}
