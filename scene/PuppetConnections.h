// SPDX-License-Identifier: MIT
// Joins the puppet renderer and the table scene: the puppets draw through the scene's
// primitives, and the scene's redraws draw the puppets. The start-up calls it once both forms
// exist.
#pragma once

class TfrmLocation;
class TfrmPlayers;
class TfrmPlugIns;

void ConnectPuppetsToScene(TfrmLocation* location, TfrmPlayers* players);
// The plug-in switcher changes the location through the location form (which keeps the old
// plug-in when the new one fails), and the Location menu changes it through the switcher.
void ConnectPlugInsToScene(TfrmLocation* location, TfrmPlugIns* plugIns);
