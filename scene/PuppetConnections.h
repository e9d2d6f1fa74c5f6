// SPDX-License-Identifier: MIT
// Joins the puppet renderer and the table scene: the puppets draw through the scene's
// primitives, and the scene's redraws draw the puppets. The start-up calls it once both forms
// exist.
#pragma once

class TfrmLocation;
class TfrmPlayers;

void ConnectPuppetsToScene(TfrmLocation* location, TfrmPlayers* players);
